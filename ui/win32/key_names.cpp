#include "ui/win32/key_names.h"

namespace quorvel::win32 {

std::wstring KeyName(const KeyChord& chord) {
    std::wstring name;
    if (chord.ctrl) {
        name += L"Ctrl+";
    }
    if (chord.alt) {
        name += L"Alt+";
    }
    if (chord.shift) {
        name += L"Shift+";
    }
    if (chord.functionKey > 0) {
        name += L"F" + std::to_wstring(chord.functionKey);
    } else {
        name += static_cast<wchar_t>(chord.key);
    }
    return name;
}

ACCEL AcceleratorOf(const KeyChord& chord, WORD command) {
    ACCEL accelerator{};
    accelerator.fVirt = FVIRTKEY;
    if (chord.ctrl) {
        accelerator.fVirt |= FCONTROL;
    }
    if (chord.alt) {
        accelerator.fVirt |= FALT;
    }
    if (chord.shift) {
        accelerator.fVirt |= FSHIFT;
    }
    if (chord.functionKey > 0) {
        accelerator.key = static_cast<WORD>(VK_F1 + chord.functionKey - 1);
    } else if (chord.key == ',') {
        accelerator.key = VK_OEM_COMMA;
    } else {
        // Letters and digits are their own virtual keys.
        accelerator.key = static_cast<WORD>(static_cast<unsigned char>(chord.key));
    }
    accelerator.cmd = command;
    return accelerator;
}

} // namespace quorvel::win32
