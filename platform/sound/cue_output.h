#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class QAudioSink;
class QBuffer;

namespace quorvel {

// The sound thread's side of the cue player: the parsed cues and the one sink that plays. Every
// call runs on the sound thread.
class CueOutput final : public QObject {
public:
    CueOutput();
    ~CueOutput() override;

    // Cuts the running cue and starts the named one; an unknown name or a machine without an
    // output device plays nothing.
    void Play(const QString& cueName);
    // Stops the running cue and lets go of the device.
    void Stop();

private:
    struct Cue {
        QAudioFormat format;
        QByteArray samples;
    };
    const Cue* Load(const QString& cueName);

    QHash<QString, Cue> cues_;
    // Declared before the sink so that the sink, which reads it, goes first.
    std::unique_ptr<QBuffer> playing_;
    std::unique_ptr<QAudioSink> sink_;
};

} // namespace quorvel
