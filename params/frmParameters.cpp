// The parameter-list window: opening, Modify and Cancel. The parameter-file
// buttons are in frmParameters_file.cpp.
#include "params/frmParameters.h"

#include "app/modMain.h"
#include "params/ParameterChecks.h"
#include "params/ParameterDiff.h"
#include "params/ParameterFields.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The item index is the stored fail code, so list order must match the codes: 0 "Stay Put", 1 "Up
// Valve ON", 2 "Down Valve ON".
const QStringList FailActions{QStringLiteral("Stay Put"), QStringLiteral("Up Valve ON"),
                              QStringLiteral("Down Valve ON")};

// The item of a stored fail code; a code with no item leaves the list empty.
int failItem(uint8_t code)
{
    // -1 clears the combobox's current item, and cmdModify_Click then refuses to send until one is
    // chosen.
    return code < FailCodeCount ? code : -1;
}

} // namespace

// The layout must exist before the handlers connect to its buttons. Form_Load runs last, after
// this window has become the dialog owner.
frmParameters::frmParameters(modMain &data, Dialogs &cdia, QWidget *parent) : QDialog(parent), data(data), cdia(cdia)
{
    buildLayout();
    connectHandlers();
    // Message boxes and file dialogs belong to this window while it is open.
    m_previousDialogOwner = cdia.owner();
    cdia.setOwner(this);
    Form_Load();
}

frmParameters::~frmParameters()
{
    // The previous owner is put back only if this window still owns the dialogs; an owner set by
    // another window meanwhile is left alone.
    if (cdia.owner() == this)
        cdia.setOwner(m_previousDialogOwner);
}

void frmParameters::connectHandlers()
{
    connect(cmdUpdate, &QPushButton::clicked, this, &frmParameters::cmdUpdate_Click);
    connect(cmdLoad, &QPushButton::clicked, this, &frmParameters::cmdLoad_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmParameters::cmdSave_Click);
    connect(cmdCompare, &QPushButton::clicked, this, &frmParameters::cmdCompare_Click);
    connect(cmdModify, &QPushButton::clicked, this, &frmParameters::cmdModify_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmParameters::cmdCancel_Click);
}

void frmParameters::Form_Load()
{
    const ParameterSet &p = data.ParameterSet;
    cmbSPFail->addItems(FailActions);
    cmbPVFail->addItems(FailActions);
    // ParameterFields and txtPara share indexes: the first SettingBoxCount boxes are the settings,
    // and the rest are filled further down.
    for (int i = 0; i < params::SettingBoxCount; ++i)
        txtPara[i]->setText(params::ShownText(ParameterFields[i], p.*ParameterFields[i].field));
    cmbSPFail->setCurrentIndex(failItem(p.SPFail));
    cmbPVFail->setCurrentIndex(failItem(p.PVFail));
    txtPassWord->setText(params::PasswordText(p.pswd));
    // The limits are copied for every box; cmdModify_Click checks the typed stored value against
    // these copies.
    for (int i = 0; i < params::BoxCount; ++i) {
        ParaMin[i] = ParameterFields[i].min;
        ParaMax[i] = ParameterFields[i].max;
    }
    // Only the value 1 ticks optLS here; any other value leaves it unticked.
    if (p.LevelSwOpt == 1)
        optLS->setChecked(true);
    for (int i = params::SettingBoxCount; i < params::BoxCount; ++i)
        txtPara[i]->setText(params::ShownText(ParameterFields[i], p.*ParameterFields[i].field));
    if (p.PressureSwOpt == 1)
        optPS->setChecked(true);
}

void frmParameters::cmdModify_Click()
{
    bool failed = false;

    // Every box is checked and rewritten, each problem gets its own message.
    for (int i = 0; i < params::BoxCount; ++i) {
        // The normalized text is written back even when the value is then refused, so the operator
        // sees what was read.
        const params::TypedValue typed = params::ReadTypedValue(ParameterFields[i], txtPara[i]->text());
        txtPara[i]->setText(typed.normalized);
        // A value that does not fit 16 bits, or falls outside its limits, gets a message titled
        // with the field's label. Its ParaValue entry is left as it was and is not used, because
        // failed stops the write.
        if (!typed.fits16 || typed.stored > ParaMax[i] || typed.stored < ParaMin[i]) {
            cdia.messageBox(QStringLiteral("Parameter Out of Range"), QLatin1String(ParameterFields[i].label),
                            MessageIcon::Exclamation);
            failed = true;
        } else {
            ParaValue[i] = typed.stored;
        }
    }

    for (const QString &problem : params::PasswordProblems(txtPassWord->text())) {
        cdia.messageBox(problem, params::PasswordTitle, MessageIcon::Exclamation);
        failed = true;
    }

    // A fail code the controller sent without an item to show stays unchosen
    // until the operator picks one; it is never sent as it stands.
    for (const auto &[list, caption] : {std::pair{cmbSPFail, "SP Fail"}, std::pair{cmbPVFail, "PV Fail"}}) {
        // Both no item (-1) and an index past the known codes are refused.
        if (list->currentIndex() < 0 || list->currentIndex() >= FailCodeCount) {
            cdia.messageBox(QStringLiteral("Choose the action on %1 before modifying").arg(QLatin1String(caption)),
                            QStringLiteral("Fail Conditions"), MessageIcon::Exclamation);
            failed = true;
        }
    }

    // A blocked line is reported before the confirmation is built, so the operator is not asked
    // about a write that cannot go.
    if (failed || writeBlocked())
        return;

    // The edits go into a copy: a write the operator cancels changes nothing.
    ParameterSet p = data.ParameterSet;
    // Each field entry holds a pointer to a ParameterSet member, so this stores the checked value
    // into the copy's matching field.
    for (int i = 0; i < params::BoxCount; ++i)
        p.*ParameterFields[i].field = ParaValue[i];
    p.SPFail = uint8_t(cmbSPFail->currentIndex());
    p.PVFail = uint8_t(cmbPVFail->currentIndex());
    const QString password = txtPassWord->text();
    // Each password character becomes its code minus '0', so "1234" stores the digits 1, 2, 3, 4.
    for (int i = 0; i < params::PasswordLength; ++i)
        p.pswd[size_t(i)] = uint8_t(password[i].unicode() - u'0');
    p.LevelSwOpt = optLS->isChecked() ? 1 : 0;
    p.PressureSwOpt = optPS->isChecked() ? 1 : 0;
    // The line may have died while the list was shown.
    if (!confirmWrite(p) || writeBlocked())
        return;

    // The live set and the upload are changed only after the operator agrees. The main window
    // sends PendingUpload after this dialog closes, and only when UploadRequested is set.
    data.ParameterSet = p;
    data.PendingUpload = params::BuildParameterUpload(p, false);
    data.UploadRequested = true;
    accept();
}

bool frmParameters::writeBlocked()
{
    // With no blocker set, the reason is empty and no write is blocked.
    const QString reason = m_writeBlocker ? m_writeBlocker() : QString();
    if (reason.isEmpty())
        return false;
    cdia.messageBox(reason, QStringLiteral("Settings"), MessageIcon::Exclamation);
    return true;
}

bool frmParameters::confirmWrite(const ParameterSet &upload)
{
    // The upload is compared with the controller's current set. With no change, the operator is
    // told, false is returned, and the window stays open.
    const QList<params::FieldDifference> changes = params::ParameterDiff(data.ParameterSet, upload);
    if (changes.isEmpty()) {
        cdia.messageBox(QStringLiteral("The settings are the same as in the controller. Nothing was sent."),
                        QStringLiteral("Settings"), MessageIcon::Information);
        return false;
    }
    QStringList lines;
    for (const params::FieldDifference &change : changes)
        lines << params::ChangeLine(change);
    // With two changes, for example, the message lists both change lines between the heading and
    // "Write them?".
    const QString text =
        QStringLiteral("These settings will change in the controller:\n\n%1\n\nWrite them?").arg(lines.join(u'\n'));
    // Write and Cancel are the indexes of the "OK" and "Cancel" buttons; only "OK" returns true.
    enum { Write, Cancel };
    return cdia.question(text, QStringLiteral("Settings"), {QStringLiteral("OK"), QStringLiteral("Cancel")}, Cancel,
                         Cancel)
        == Write;
}

void frmParameters::cmdCancel_Click()
{
    reject();
}

// Accept, reject and closing the window all pass through done, so the file-reading objects are
// released however the window closes.
void frmParameters::done(int result)
{
    releaseFileReading();
    QDialog::done(result);
}

void frmParameters::releaseFileReading()
{
    // After this reset, a later JsonGet has to make the evaluator and parse the text again.
    ScriptHost.reset();
    ParsedFile.reset();
    LastJsonText.clear();
    FileValues.clear();
    FileSerialNo.clear();
}
