#pragma once
// Every word and byte of the parameter set, in block order: the fuzz targets
// fill and compare whole sets with them.
#include "params/ParameterSet.h"

namespace fuzz {

inline constexpr int16_t ParameterSet::*ParameterWords[] = {
    &ParameterSet::SPZero,           &ParameterSet::SPSpan,
    &ParameterSet::PVZero,           &ParameterSet::PVSpan,
    &ParameterSet::LVZero,           &ParameterSet::LVSpan,
    &ParameterSet::CoarseControlUp,  &ParameterSet::FineControlUp,
    &ParameterSet::OilLevelAlarm,    &ParameterSet::AlarmHysteresis,
    &ParameterSet::CoarseControlDn,  &ParameterSet::FineControlDn,
    &ParameterSet::PulseDelay,       &ParameterSet::CoutZero,
    &ParameterSet::CoutSpan,         &ParameterSet::Cout25,
    &ParameterSet::Cout50,           &ParameterSet::Cout75,
    &ParameterSet::PRZero,           &ParameterSet::PRSpan,
    &ParameterSet::PressureValueLow, &ParameterSet::PressureValueHigh,
    &ParameterSet::PressureLow,      &ParameterSet::PressurePumpOn,
    &ParameterSet::PressurePumpOff};
inline constexpr uint8_t ParameterSet::*ParameterBytes[] = {&ParameterSet::SPFail, &ParameterSet::PVFail,
                                                            &ParameterSet::LevelSwOpt, &ParameterSet::PressureSwOpt};

} // namespace fuzz
