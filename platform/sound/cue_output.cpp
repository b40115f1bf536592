/*
 * Plays one WAV cue at a time from memory. Play() stops the running cue, gets the new one from
 * Load(), which keeps parsed cues in cues_, and lets a new sink pull the samples from a new
 * buffer. Stop() lets the sink go before the buffer it reads.
 */
#include "platform/sound/cue_output.h"

#include "platform/sound/sound_log.h"
#include "platform/sound/wav_image.h"
#include "resources/resource_paths.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>

#include <atomic>
#include <span>

namespace quorvel {

CueOutput::CueOutput() = default;

CueOutput::~CueOutput() {
    Stop();
}

void CueOutput::Play(const QString& cueName) {
    // The device may still be reading the old bytes: stop it before they are let go.
    Stop();
    const Cue* cue = Load(cueName);
    if (cue == nullptr || cue->samples.isEmpty()) {
        qCDebug(soundLog) << "cue" << cueName << "not played: no such cue, or not a WAV image";
        return;
    }
    // Asked at every cue, so a change of the default device takes effect at the next one.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        // Said once a run, not at every cue.
        static std::atomic<bool> told{false};
        if (!told.exchange(true)) {
            qCWarning(soundLog) << "no sound device: cues are not played";
        }
        qCDebug(soundLog) << "cue" << cueName << "not played: no sound device";
        return;
    }
    playing_ = std::make_unique<QBuffer>();
    // QByteArray shares its data, so the samples are not copied here.
    playing_->setData(cue->samples);
    playing_->open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(device, cue->format);
    sink_->start(playing_.get());
}

void CueOutput::Stop() {
    if (sink_) {
        sink_->stop();
    }
    sink_.reset();
    playing_.reset();
}

const CueOutput::Cue* CueOutput::Load(const QString& cueName) {
    // The returned pointer leads into the hash and holds only until the next insert; Play() uses
    // it at once.
    if (const auto found = cues_.constFind(cueName); found != cues_.constEnd()) {
        return &found.value();
    }
    QFile file(resources::CuePath(cueName));
    if (!file.open(QIODevice::ReadOnly)) {
        // Failures are not remembered: the next call for this name tries the file again.
        return nullptr;
    }
    const QByteArray image = file.readAll();
    const auto parsed = ParseWavImage(std::as_bytes(
        std::span<const char>(image.constData(), static_cast<std::size_t>(image.size()))));
    if (!parsed) {
        return nullptr;
    }
    Cue cue;
    cue.format.setSampleRate(static_cast<int>(parsed->sampleRate));
    cue.format.setChannelCount(parsed->channels);
    // Eight-bit WAV samples are unsigned; the other case is taken as signed 16-bit.
    cue.format.setSampleFormat(parsed->bitsPerSample == 8 ? QAudioFormat::UInt8
                                                          : QAudioFormat::Int16);
    // With dataOffset 44 and dataSize 1000 this copies bytes 44 to 1043, leaving the header out of
    // what is played.
    cue.samples = image.mid(static_cast<qsizetype>(parsed->dataOffset),
                            static_cast<qsizetype>(parsed->dataSize));
    return &cues_.insert(cueName, cue).value();
}

} // namespace quorvel
