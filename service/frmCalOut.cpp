/*
 * A modal window for calibrating one output signal, driven by the signal description it is given:
 * its start value, its caption and its command builders. The arrows move OutputValue by the chosen
 * step and send it at once as a set command, without waiting. Each store button sends a store
 * command for its point, carrying the current OutputValue, and waits for the answer. A completed
 * store emits pointStored and then shows the answer's message. Losing the connection rejects the
 * window.
 */
#include "service/frmCalOut.h"

#include "link/SerialLink.h"
#include "service/DeviceAnswer.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QPushButton *button(const QString &caption, const QString &accessibleName, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setAccessibleName(accessibleName);
    // Enter must never store a point by itself.
    b->setAutoDefault(false);
    return b;
}

// Indexed by point: the button at position i stores point i, and its caption is also its
// accessible name.
const char *const StoreCaptions[service::OutputPoints] = {"0% = 4mA", "25% = 8mA", "50% = 12mA", "75% = 16mA",
                                                          "100% = 20mA"};

} // namespace

frmCalOut::frmCalOut(SerialLink &link, const service::OutputSignal &signal, Dialogs &cdia, QWidget *owner)
    : QDialog(owner), m_link(link), m_signal(signal), m_cdia(cdia)
{
    buildLayout();
    // Without the controller there is nothing to calibrate; the window goes
    // without the closing "%Q+", which could not be sent.
    connect(&link, &SerialLink::stateChanged, this, [this](SerialLink::State state) {
        if (state != SerialLink::State::Connected)
            reject();
    });
    connect(ui.cmdUp, &QPushButton::clicked, this, &frmCalOut::cmdUp_Click);
    connect(ui.cmdDown, &QPushButton::clicked, this, &frmCalOut::cmdDown_Click);
    for (int i = 0; i < service::OutputPoints; ++i)
        connect(ui.cmdSetOut[i], &QPushButton::clicked, this, [this, i] { cmdSetOut_Click(i); });
    connect(ui.cmdExit, &QPushButton::clicked, this, &frmCalOut::cmdExit_Click);
    // Runs last because it writes to txtValue, which buildLayout creates.
    Form_Load();
}

void frmCalOut::buildLayout()
{
    setWindowTitle(QStringLiteral("Calibrate Output"));

    ui.Frame1 = new QGroupBox(QStringLiteral("Set Ouput"), this);
    ui.cmdUp = button(QStringLiteral("\u25B2"), QStringLiteral("Output up"), ui.Frame1);
    ui.cmdDown = button(QStringLiteral("\u25BC"), QStringLiteral("Output down"), ui.Frame1);
    ui.optCoarse = new QRadioButton(QStringLiteral("Coarse"), ui.Frame1);
    ui.optFine = new QRadioButton(QStringLiteral("Fine"), ui.Frame1);
    ui.optMinute = new QRadioButton(QStringLiteral("Minute"), ui.Frame1);
    // Coarse starts checked; the value box is read-only, so only the arrows change the value.
    ui.optCoarse->setChecked(true);
    ui.txtValue = new QLineEdit(ui.Frame1);
    ui.txtValue->setReadOnly(true);
    ui.txtValue->setAlignment(Qt::AlignCenter);
    ui.txtValue->setAccessibleName(QStringLiteral("Output value"));
    auto *arrows = new QHBoxLayout;
    arrows->addWidget(ui.cmdUp);
    arrows->addWidget(ui.cmdDown);
    auto *set = new QVBoxLayout(ui.Frame1);
    set->addLayout(arrows);
    set->addWidget(ui.optCoarse);
    set->addWidget(ui.optFine);
    set->addWidget(ui.optMinute);
    set->addStretch();
    set->addWidget(ui.txtValue);

    ui.Frame2 = new QGroupBox(QStringLiteral("Save Values"), this);
    auto *save = new QVBoxLayout(ui.Frame2);
    for (int i = 0; i < service::OutputPoints; ++i) {
        const QString caption = QString::fromLatin1(StoreCaptions[i]);
        ui.cmdSetOut[i] = button(caption, caption, ui.Frame2);
        save->addWidget(ui.cmdSetOut[i]);
    }

    ui.cmdExit = button(QStringLiteral("Exit"), QStringLiteral("Exit"), this);

    auto *frames = new QHBoxLayout;
    frames->addWidget(ui.Frame1, 1);
    frames->addWidget(ui.Frame2, 1);
    auto *exitRow = new QHBoxLayout;
    exitRow->addStretch();
    exitRow->addWidget(ui.cmdExit);
    exitRow->addStretch();
    auto *window = new QVBoxLayout(this);
    window->addLayout(frames);
    window->addLayout(exitRow);
}

void frmCalOut::Form_Load()
{
    // Every opening starts afresh at the signal's start value; nothing is sent.
    OutputValue = m_signal.start;
    ui.txtValue->setText(QString::number(OutputValue));
    // Replaces the generic title set in buildLayout.
    setWindowTitle(QString::fromLatin1(m_signal.caption));
}

void frmCalOut::ShowModal()
{
    // Application-modal; exec blocks until the window closes.
    setWindowModality(Qt::ApplicationModal);
    exec();
}

int frmCalOut::stepSize() const
{
    if (ui.optCoarse->isChecked())
        return int(service::OutputStep::Coarse);
    if (ui.optFine->isChecked())
        return int(service::OutputStep::Fine);
    // Reached when Minute is checked and also when no option is checked.
    return int(service::OutputStep::Minute);
}

void frmCalOut::stepOutput(int direction)
{
    // The controller answers set commands too; one written while a store
    // command waits would have its answer taken for the store's.
    if (m_link.isWaiting())
        return;
    // Direction times step gives a signed delta: Down in Fine passes minus the Fine step.
    OutputValue = service::steppedOutput(m_signal, OutputValue, direction * stepSize());
    ui.txtValue->setText(QString::number(OutputValue));
    // Sent without waiting for an answer; the display has already been updated.
    m_link.write(service::outputSetCommand(m_signal, OutputValue));
}

void frmCalOut::cmdUp_Click()
{
    stepOutput(+1);
}

void frmCalOut::cmdDown_Click()
{
    stepOutput(-1);
}

void frmCalOut::cmdSetOut_Click(int index)
{
    // As with the arrows, a store is refused while another wait is open.
    if (m_link.isWaiting())
        return;
    const SerialLink::Reply stored =
        m_link.SendAndWait(service::outputStoreCommand(m_signal, index, OutputValue), service::AnswerWaitMs);
    // An incomplete wait emits nothing and shows no message.
    if (!stored.completed)
        return;
    // The signal goes out before the modal message box is shown.
    emit pointStored(index, OutputValue, stored.answer);
    service::reportAnswer(m_cdia, stored.answer, service::CalibrationAnswer);
}

void frmCalOut::cmdExit_Click()
{
    // Closing a QDialog rejects it, so this ends the window the same way a lost connection does.
    close();
}
