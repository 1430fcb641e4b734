#pragma once
// The one way tests reach the output calibration window's inside: frmCalOut
// names this fixture its friend.
#include "service/frmCalOut.h"

struct CalOutFixture
{
    // Frame1, cmdUp, cmdDown, optCoarse, optFine, optMinute, txtValue,
    // Frame2, cmdSetOut, cmdExit
    static auto &ui(frmCalOut &w) { return w.ui; }
    static int16_t &outputValue(frmCalOut &w) { return w.OutputValue; }
    // The output the window works on.
    static const service::OutputSignal &signal(const frmCalOut &w) { return w.m_signal; }
};
