/*
 * Runs LoadSettings against an in-memory store and a recording set of controls, then compares what
 * was read and shown with the expected lists. Both fakes append to vectors, so a changed order or
 * a repeated call fails the comparison. The sounds level is shared by reference: LoadSettings
 * changes the test's variable, and the recording control reads that same variable when its setter
 * runs.
 */
#include "settings/load_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace quorvel {
namespace {

class MapStore final : public SettingsStore {
public:
    // An absent key gives an empty string, the same as a key stored empty; the read is logged
    // either way.
    std::string Read(std::string_view key) override {
        reads.emplace_back(key);
        auto it = values.find(std::string(key));
        return it == values.end() ? std::string() : it->second;
    }
    void Write(std::string_view key, std::string_view value) override {
        writes.emplace_back(std::string(key) + "=" + std::string(value));
    }
    std::map<std::string, std::string> values;
    std::vector<std::string> reads;
    std::vector<std::string> writes;
};

// Records what start-up puts into each control, and what soundsAtLoad held at the time.
class RecordingControls final : public SettingsControls {
public:
    // Keeps a reference, not a copy: the caller's variable must outlive this object, and later
    // changes to it are seen.
    explicit RecordingControls(const int& soundsAtLoad) : soundsAtLoad_(soundsAtLoad) {}
    void SetSaveFolderText(const std::string& t) override {
        calls.push_back("saveFolderBox_=" + t);
    }
    void SetPrefixText(const std::string& t) override { calls.push_back("prefixBox_=" + t); }
    void SetTransparency(int a) override {
        calls.push_back("transparencyBar_=" + std::to_string(a));
    }
    void SetSoundsValue(int v) override {
        calls.push_back("soundsBox_=" + std::to_string(v) + " at " + std::to_string(soundsAtLoad_));
    }
    void SetNoteText(const std::string& t) override { calls.push_back("notePad_=" + t); }
    std::vector<std::string> calls;

private:
    const int& soundsAtLoad_;
};

TEST(LoadSettingsTest, ReadsTheFiveKeysOnceInOrderAndWritesNothing) {
    MapStore store;
    store.values = {{"PathSave", "/data/"},
                    {"Prefix", "Web-"},
                    {"Transp", "128"},
                    {"Sounds", "1"},
                    {"Note", "a\r\nb"}};
    // Starts at a value the test never expects: if the setter ran before the variable was
    // assigned, the entry would say "1 at -1" instead of "1 at 1".
    int soundsAtLoad = -1;
    RecordingControls controls(soundsAtLoad);
    LoadSettings(store, controls, "/prog/", soundsAtLoad);

    EXPECT_EQ(store.reads,
              (std::vector<std::string>{"PathSave", "Prefix", "Transp", "Sounds", "Note"}));
    EXPECT_EQ(controls.calls, (std::vector<std::string>{"saveFolderBox_=/data/", "prefixBox_=Web-",
                                                        "transparencyBar_=128", "soundsBox_=1 at 1",
                                                        "notePad_=a\nb"}));
    EXPECT_EQ(soundsAtLoad, 1);
    EXPECT_TRUE(store.writes.empty());
}

TEST(LoadSettingsTest, MissingValuesLeaveTheDesignStates) {
    MapStore store;
    int soundsAtLoad = -1;
    RecordingControls controls(soundsAtLoad);
    // With nothing stored, the save folder falls back to the "/prog/" argument, while sounds and
    // note are still set, to 0 and empty.
    LoadSettings(store, controls, "/prog/", soundsAtLoad);
    // No prefix and no transparency assignment at all: their handlers must not run.
    EXPECT_EQ(controls.calls, (std::vector<std::string>{"saveFolderBox_=/prog/",
                                                        "soundsBox_=0 at 0", "notePad_="}));
    EXPECT_EQ(soundsAtLoad, 0);
}

} // namespace
} // namespace quorvel
