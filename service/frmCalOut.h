#pragma once
// The output calibration window: steps the raw value that drives the Output
// or the Feedback 4-20 mA signal, sending each step at once, and asks the
// controller to store the present value as one of the five points. Modal,
// owned by the main window; it talks to the controller through the link.
#include "link/Answer.h"
#include "service/OutputCalibration.h"

#include <QDialog>
#include <array>

class QGroupBox;
class QLineEdit;
class QPushButton;
class Dialogs;
class QRadioButton;
class SerialLink;

class frmCalOut : public QDialog
{
    Q_OBJECT
public:
    // Runs the load step for `signal`, the output the main window's button
    // chose. Closes by itself when the connection is lost.
    frmCalOut(SerialLink &link, const service::OutputSignal &signal, Dialogs &cdia, QWidget *owner);

    // Returns only when the window has closed, however it was closed.
    void ShowModal();

    void Form_Load();
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdSetOut_Click(int index);
    void cmdExit_Click();

signals:
    // A store command had its wait: the point (0..4), the raw value stored
    // and what the controller answered.
    void pointStored(int point, int value, reply::Answer answer);

private:
    // Tests read and set the inside through their fixture alone.
    friend struct CalOutFixture;

    struct Controls
    {
        QGroupBox *Frame1 = nullptr; // "Set Ouput"
        QPushButton *cmdUp = nullptr;
        QPushButton *cmdDown = nullptr;
        QRadioButton *optCoarse = nullptr;
        QRadioButton *optFine = nullptr;
        QRadioButton *optMinute = nullptr;
        QLineEdit *txtValue = nullptr; // display only
        QGroupBox *Frame2 = nullptr;   // "Save Values"
        std::array<QPushButton *, service::OutputPoints> cmdSetOut{};
        QPushButton *cmdExit = nullptr;
    };

    void buildLayout();
    void stepOutput(int direction);
    int stepSize() const;

    Controls ui;
    // The raw value last set on the output.
    int16_t OutputValue = 0;

    SerialLink &m_link;
    const service::OutputSignal &m_signal;
    Dialogs &m_cdia;
};
