#pragma once

#include <QCheckBox>

namespace quorvel {

// The boxes' values are 0 unchecked, 1 checked, 2 grayed; Qt's own numbering differs.
inline int CheckValue(Qt::CheckState state) {
    switch (state) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

inline Qt::CheckState CheckStateFor(int value) {
    switch (value) {
    case 1:
        return Qt::Checked;
    case 2:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

// A box that can show grayed when the program sets it, while a user click only checks an
// unchecked box and clears a checked or grayed one.
class ThreeStateCheckBox final : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
    int value() const { return CheckValue(checkState()); }
    void setValue(int value) { setCheckState(CheckStateFor(value)); }

protected:
    void nextCheckState() override {
        setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
    }
};

} // namespace quorvel
