// Each setting's declaration writes the form the program stores and reads it back the same.
#include "settings/setting_declarations.h"

#include <gtest/gtest.h>

#include <map>

namespace quorvel {
namespace {

class MapStore final : public SettingsStore {
public:
    // Indexing adds an empty entry for an unknown key, so a read can grow the map; the caller
    // simply gets an empty string.
    std::string Read(std::string_view key) override { return values[std::string(key)]; }
    void Write(std::string_view key, std::string_view value) override {
        values[std::string(key)] = std::string(value);
    }
    std::map<std::string, std::string> values;
};

TEST(SettingDeclarationsTest, WritesTheStoredFormAndReadsItBack) {
    MapStore store;
    WriteSetting(store, PathSaveSetting, std::string("/data/"));
    // A single space is a real prefix: it must be neither trimmed nor taken for a missing value.
    WriteSetting(store, PrefixSetting, std::string(" "));
    WriteSetting(store, TranspSetting, 128);
    WriteSetting(store, SoundsSetting, 2);
    WriteSetting(store, NoteSetting, std::string("a\nb"));
    // Compared as raw text, before reading back, since a round trip alone would also pass if
    // writing and reading shared the same wrong form. The note shows the difference: its "\n" is
    // stored as "\r\n".
    EXPECT_EQ(store.values, (std::map<std::string, std::string>{{"PathSave", "/data/"},
                                                                {"Prefix", " "},
                                                                {"Transp", "128"},
                                                                {"Sounds", "2"},
                                                                {"Note", "a\r\nb"}}));
    EXPECT_EQ(ReadSetting(store, PathSaveSetting), "/data/");
    EXPECT_EQ(ReadSetting(store, PrefixSetting), " ");
    EXPECT_EQ(ReadSetting(store, TranspSetting), 128);
    EXPECT_EQ(ReadSetting(store, SoundsSetting), 2);
    EXPECT_EQ(ReadSetting(store, NoteSetting), "a\nb");
}

TEST(SettingDeclarationsTest, AnEmptyStoreLeavesEveryControlInItsDesignState) {
    MapStore store;
    // These three report that there is no value, which lets the caller skip the assignment or
    // choose its own fallback. Sounds and the note give their design value instead.
    EXPECT_EQ(ReadSetting(store, PathSaveSetting), std::nullopt);
    EXPECT_EQ(ReadSetting(store, PrefixSetting), std::nullopt);
    EXPECT_EQ(ReadSetting(store, TranspSetting), std::nullopt);
    EXPECT_EQ(ReadSetting(store, SoundsSetting), SoundsSetting.design);
    EXPECT_EQ(ReadSetting(store, NoteSetting), NoteSetting.design);
    // The design values exist even though ReadSetting does not return them for an empty store.
    EXPECT_EQ(PrefixSetting.design, "Text-");
    EXPECT_EQ(TranspSetting.design, 255);
}

} // namespace
} // namespace quorvel
