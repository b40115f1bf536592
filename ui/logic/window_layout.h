#pragma once

#include <array>
#include <string_view>

namespace quorvel::layout {

// Places and sizes on the windows are in twips: a twip is 1/1440 inch, a twentieth of a point,
// so 15 twips make one pixel at 96 dots per inch.
struct TwipsBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
};

// A control's object name (what tests and screen readers find it by) and its place.
struct ControlPlace {
    std::string_view name;
    TwipsBox box;
};

// --- The capture window ---
inline constexpr int WindowWidth = 3915;
// Heights as the fold toggles compare them: exactly these, as 32-bit floating-point twips.
inline constexpr float FoldedHeight = 1320.0F;
inline constexpr float UnfoldedHeight = 3430.0F;
// The window's height before start-up folds it.
inline constexpr float DesignHeight = 4920.0F;

// The strip, always shown.
inline constexpr ControlPlace CloseButton{"closeButton", {3600, 0, 315, 255}};
inline constexpr ControlPlace NameBox{"nameBox", {120, 300, 3675, 280}};
inline constexpr ControlPlace SourceOption{"sourceOption", {2400, 720, 195, 195}};
inline constexpr ControlPlace FolderModeBox{"folderModeBox", {2400, 1005, 195, 195}};
inline constexpr ControlPlace SettingsButton{"settingsButton", {60, 780, 435, 420}};
inline constexpr ControlPlace ClearNameButton{"clearNameButton", {600, 780, 360, 420}};
inline constexpr ControlPlace PasteNameButton{"pasteNameButton", {1080, 780, 375, 435}};
inline constexpr ControlPlace SaveButton{"saveButton", {1560, 780, 495, 435}};
inline constexpr ControlPlace HomePageButton{"homePageButton", {3660, 780, 195, 195}};
inline constexpr ControlPlace NotePadButton{"notePadButton", {3660, 1080, 195, 195}};
// The frame drawn around the unfolded area; the settings panel and the note pad lie in it.
inline constexpr TwipsBox UnfoldedFrame{0, 1320, 3915, 2115};

// The settings panel.
inline constexpr ControlPlace PanelHeading{"panelHeading", {120, 1335, 1395, 195}};
inline constexpr ControlPlace PrefixLabel{"prefixLabel", {120, 1620, 1815, 195}};
inline constexpr ControlPlace PrefixBox{"prefixBox", {1980, 1560, 1815, 285}};
inline constexpr ControlPlace TransparencyLabel{"transparencyLabel", {120, 1920, 1155, 195}};
inline constexpr ControlPlace TransparencyBar{"transparencyBar", {1380, 1920, 2415, 195}};
inline constexpr ControlPlace SoundsBox{"soundsBox", {120, 2220, 795, 195}};
inline constexpr ControlPlace TopmostBox{"topmostBox", {1080, 2220, 1815, 195}};
inline constexpr ControlPlace AboutButton{"aboutButton", {3120, 2220, 720, 720}};
inline constexpr ControlPlace TimeAndDateBox{"timeAndDateBox", {120, 2520, 2775, 195}};
inline constexpr ControlPlace SaveFolderLabel{"saveFolderLabel", {120, 2820, 2775, 195}};
inline constexpr ControlPlace SaveFolderBox{"saveFolderBox", {120, 3060, 3255, 285}};
inline constexpr ControlPlace SaveFolderButton{"saveFolderButton", {3480, 3060, 315, 315}};

// The note pad, in front of the panel.
inline constexpr ControlPlace NotePad{"notePad", {60, 1380, 3795, 1995}};

// Where the skin leaves room for the two option boxes' words, which each front end writes on it,
// in the skin's pixels at 96 DPI: from beside the boxes to the home page's question mark.
namespace skin_words {
inline constexpr double Left = 177.0;
inline constexpr double Room = 64.0;
inline constexpr double SourceBaseline = 57.5;
inline constexpr double FolderBaseline = 76.5;
inline constexpr int PixelSize = 10;
} // namespace skin_words

inline constexpr std::array StripControls{
    CloseButton,     NameBox,         SourceOption, FolderModeBox,  SettingsButton,
    ClearNameButton, PasteNameButton, SaveButton,   HomePageButton, NotePadButton};
inline constexpr std::array PanelControls{PanelHeading,      PrefixLabel,     PrefixBox,
                                          TransparencyLabel, TransparencyBar, SoundsBox,
                                          TopmostBox,        AboutButton,     TimeAndDateBox,
                                          SaveFolderLabel,   SaveFolderBox,   SaveFolderButton};

// --- The About window ---
namespace about {

inline constexpr TwipsBox Window{0, 0, 3195, 3000};
inline constexpr ControlPlace Picture{"picture", {60, 60, 3060, 1200}};
inline constexpr ControlPlace VersionFrame{"versionFrame", {60, 1260, 3075, 435}};
inline constexpr ControlPlace AuthorFrame{"authorFrame", {60, 1620, 3075, 435}};
inline constexpr ControlPlace LinksFrame{"linksFrame", {60, 1980, 3075, 615}};
inline constexpr ControlPlace OkButton{"okButton", {1020, 2655, 1155, 315}};
// Inside their frames.
inline constexpr ControlPlace VersionLine{"versionLine", {60, 165, 2955, 195}};
inline constexpr ControlPlace AuthorLine{"authorLine", {60, 170, 2955, 195}};
inline constexpr ControlPlace SiteLink{"siteLink", {60, 130, 2955, 195}};
inline constexpr ControlPlace MailLink{"mailLink", {60, 360, 2955, 195}};

} // namespace about

} // namespace quorvel::layout
