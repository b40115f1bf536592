// The capture window's keys: the shared shortcut table as accelerators, Enter and Esc, and the
// Tab order between the name box and a shown note pad.
#include "ui/logic/window_keys.h"
#include "ui/win32/capture_window.h"
#include "ui/win32/key_names.h"

#include <vector>

namespace quorvel::win32 {
namespace {

// Accelerator commands are this plus the key's place in the table, clear of the control ids.
constexpr WORD KeyCommandBase = 1000;

bool IsWithin(HWND window, HWND target) {
    return target == window || (target != nullptr && ::IsChild(window, target) != FALSE);
}

} // namespace

void CaptureWindow::MakeKeys() {
    std::vector<ACCEL> table;
    for (std::size_t i = 0; i < WindowKeys.size(); ++i) {
        table.push_back(AcceleratorOf(WindowKeys[i].chord, static_cast<WORD>(KeyCommandBase + i)));
    }
    keys_ = ::CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
}

bool CaptureWindow::TakeKey(MSG& message) {
    if (window_ == nullptr || ended_ || !IsWithin(window_, message.hwnd)) {
        return false;
    }
    if (keys_ != nullptr && ::TranslateAcceleratorW(window_, keys_, &message) != 0) {
        return true;
    }
    if (message.message != WM_KEYDOWN) {
        return false;
    }
    HWND focus = ::GetFocus();
    switch (message.wParam) {
    case VK_ESCAPE:
        // Esc ends the run with the note stored, from every control but the bar, which has no
        // key of its own for it.
        if (focus == nullptr || focus != ControlWindow(Control::TransparencyBar)) {
            StoreNoteAndEnd();
        }
        return true;
    case VK_RETURN:
        if (focus == ControlWindow(Control::NameBox)) {
            Apply(logic_.SaveAsked());
            return true;
        }
        return false;
    case VK_TAB: {
        // Only the name box and a shown note pad are tab stops.
        HWND name = ControlWindow(Control::NameBox);
        HWND pad = ControlWindow(Control::NotePad);
        const bool padShown = ::IsWindowVisible(pad) != FALSE;
        ::SetFocus(focus == name && padShown ? pad : name);
        if (::GetFocus() == name) {
            ::SendMessageW(name, EM_SETSEL, 0, -1);
        }
        return true;
    }
    default:
        return false;
    }
}

void CaptureWindow::RunKey(int command) {
    const int index = command - KeyCommandBase;
    if (index < 0 || index >= static_cast<int>(WindowKeys.size())) {
        return;
    }
    // A key does what a click on its control does; the panel's controls must be there for it.
    EnsurePanel();
    switch (WindowKeys[static_cast<std::size_t>(index)].role) {
    case WindowKeyRole::Save:
        Command(Control::SaveButton, BN_CLICKED);
        break;
    case WindowKeyRole::SettingsPanel:
        Command(Control::SettingsButton, BN_CLICKED);
        break;
    case WindowKeyRole::NotePad:
        Command(Control::NotePadButton, BN_CLICKED);
        break;
    case WindowKeyRole::ClearName:
        Command(Control::ClearNameButton, BN_CLICKED);
        break;
    case WindowKeyRole::PasteName:
        Command(Control::PasteNameButton, BN_CLICKED);
        break;
    case WindowKeyRole::HomePage:
        Command(Control::HomePageButton, BN_CLICKED);
        break;
    case WindowKeyRole::Close:
        Command(Control::CloseButton, BN_CLICKED);
        break;
    case WindowKeyRole::SourceOption:
        ::SendMessageW(ControlWindow(Control::SourceOption), BM_SETCHECK,
                       CheckValue(Control::SourceOption) == 1 ? BST_UNCHECKED : BST_CHECKED, 0);
        Command(Control::SourceOption, BN_CLICKED);
        break;
    case WindowKeyRole::FolderModeBox:
        Command(Control::FolderModeBox, BN_CLICKED);
        break;
    case WindowKeyRole::About:
        Command(Control::AboutButton, BN_CLICKED);
        break;
    case WindowKeyRole::Sounds:
        Command(Control::SoundsBox, BN_CLICKED);
        break;
    case WindowKeyRole::ChooseFolder:
        Command(Control::SaveFolderButton, BN_CLICKED);
        break;
    case WindowKeyRole::FocusPrefix:
        FocusInPanel(Control::PrefixBox);
        break;
    case WindowKeyRole::FocusTransparency:
        FocusInPanel(Control::TransparencyBar);
        break;
    }
}

void CaptureWindow::FocusInPanel(Control control) {
    EnsurePanel();
    // While the panel shows it: unfolded, and the note pad not in front.
    if (HeightTwips() == layout::UnfoldedHeight &&
        ::IsWindowVisible(ControlWindow(Control::NotePad)) == FALSE) {
        ::SetFocus(ControlWindow(control));
    }
}

} // namespace quorvel::win32
