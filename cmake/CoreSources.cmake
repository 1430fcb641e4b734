# velmora_core: the protocol, formats, codec, files, chart and dial and
# actuator geometry, step analysis and numbers. Standard library and Qt Core
# only; cmake/CheckLayerIncludes.cmake keeps it that way.
set(VELMORA_CORE_SOURCES
  link/Answer.h
  link/Commands.h
  link/LiveValues.h
  link/OutstandingCommands.cpp link/OutstandingCommands.h
  link/Protocol.cpp link/Protocol.h
  link/ReceiveBuffer.cpp link/ReceiveBuffer.h
  link/ReplyCheck.cpp link/ReplyCheck.h
  link/SearchMemory.cpp link/SearchMemory.h
  link/TrendBuffer.h
  display/ActuatorGeometry.cpp display/ActuatorGeometry.h
  display/DialMath.cpp display/DialMath.h
  display/SampleClock.h
  display/TrendChart.cpp display/TrendChart.h
  diagnostics/ResultFile.cpp diagnostics/ResultFile.h
  diagnostics/TakeOver.cpp diagnostics/TakeOver.h
  diagnostics/TestAnalysis.cpp diagnostics/TestAnalysis.h
  diagnostics/TestPlan.cpp diagnostics/TestPlan.h
  diagnostics/TestRunner.cpp diagnostics/TestRunner.h
  diagnostics/ValveTestResult.h
  recording/JournalFile.cpp recording/JournalFile.h
  recording/JournalFormat.cpp recording/JournalFormat.h
  recording/RecordBuffer.h
  recording/RecordFile.cpp recording/RecordFile.h
  recording/ReportChart.cpp recording/ReportChart.h
  recording/StepAnalysis.cpp recording/StepAnalysis.h
  recording/StepTableModel.cpp recording/StepTableModel.h
  recording/TravelMeasurement.h
  params/ParameterChecks.cpp params/ParameterChecks.h
  params/ParameterCodec.cpp
  params/ParameterDiff.cpp params/ParameterDiff.h
  params/ParameterFields.h
  params/ParameterFile.cpp params/ParameterFile.h
  params/ParameterSet.h
  report/ParameterComparison.cpp report/ParameterComparison.h
  report/VisitLog.cpp report/VisitLog.h
  report/VisitRecord.cpp report/VisitRecord.h
  service/InputCalibration.cpp service/InputCalibration.h
  service/OutputCalibration.cpp service/OutputCalibration.h
  service/RemoteSetpoint.cpp service/RemoteSetpoint.h
  service/SerialNumber.cpp service/SerialNumber.h
  platform/DisplayList.h
  platform/DrawOrder.cpp platform/DrawOrder.h
  platform/FileNames.cpp platform/FileNames.h
  platform/LinkTrace.cpp platform/LinkTrace.h
  platform/Numbers.cpp platform/Numbers.h
  platform/ObjectLiteral.cpp platform/ObjectLiteral.h
  platform/SaveFile.h
  # The port interface is here because the simulator implements it too.
  platform/SerialPortControl.h)
