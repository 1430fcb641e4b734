#pragma once
// The one way tests reach the report window's inside: frmHistory names this
// fixture its friend.
#include "recording/frmHistory.h"

struct HistoryFixture
{
    // pic, Line1, lblPos, lblVal, lblPoints, lblSample, cmdTravelUp,
    // cmdTravelDown, lblTravel, hsbChart, LineStep, grdSteps, cmdExport and
    // its menu's mnuExportSamples, mnuExportSteps, mnuExportChart
    static auto &ui(frmHistory &w) { return w.ui; }
};
