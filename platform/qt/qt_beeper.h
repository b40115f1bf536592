/*
 * Declares the beeper that sounds its alert through Qt's application class.
 */
#pragma once

#include "platform/beeper.h"

namespace quorvel {

class QtBeeper final : public Beeper {
public:
    void Beep() override;
};

} // namespace quorvel
