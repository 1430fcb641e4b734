// The parameter-list window on its own, offscreen, with scripted dialogs:
// opening, Modify with its messages, Save, Load, Upload and JsonGet.
#include "SampleParameters.h"
#include "ScriptedDialogs.h"
#include "TestHelpers.h"
#include "app/modMain.h"
#include "params/ParameterFields.h"
#include "params/ParameterFile.h"
#include "params/frmParameters.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using BoxEdits = QMap<int, QString>;
// init gives data this model number, so files saved from the window match it, and a file naming
// another model is the case that leaves Upload disabled.
const QString Model = QStringLiteral("DMK--0042");

// A block every field of which the window accepts as it stands.
QStringList boxTexts(const frmParameters &form)
{
    // Texts in txtPara order, so entry i is box i. The lists compared against it have the window's
    // 12 boxes.
    QStringList texts;
    for (const QLineEdit *box : form.txtPara)
        texts << box->text();
    return texts;
}

// The fixed text is "Parameter Out of Range" and the field's label goes in the title slot,
// matching the labels in ParameterFields.
ShownMessage outOfRange(const char *title)
{
    return {QStringLiteral("Parameter Out of Range"), QLatin1String(title), MessageIcon::Exclamation};
}

// The title is always "Invalid Password"; only the text says what is wrong with the typed
// password.
ShownMessage password(const char *text)
{
    return {QLatin1String(text), QStringLiteral("Invalid Password"), MessageIcon::Exclamation};
}

} // namespace

// init gives every test function a fresh parameter set, fresh scripted dialogs and a fresh folder,
// and cleanup destroys the window after each one. The window is built over data and dialogs, and
// the tests read both after it acts.
class tst_FrmParameters : public QObject
{
    Q_OBJECT

    modMain data;
    // Declared before form, so it outlives the window when the fixture goes. Queued answers are
    // taken in order, and a queue with nothing left reads as a cancel; every message box shown is
    // recorded in messages.
    ScriptedDialogs dialogs;
    // Reset by cleanup, and by tests that reopen the window to stand for a later session.
    std::unique_ptr<frmParameters> form;
    // Replaced in init, so each test writes its files into an empty folder.
    std::unique_ptr<QTemporaryDir> dir;

    // Shown, so that the isVisible checks tell whether Modify, Cancel or Save closed the window.
    void open()
    {
        form = std::make_unique<frmParameters>(data, dialogs);
        form->show();
    }
    QString path(const char *name) const { return dir->filePath(QLatin1String(name)); }
    // The answer is queued before the click because the open dialog is consulted while the click
    // is handled.
    void load(const QString &file)
    {
        dialogs.openAnswers.enqueue(file);
        form->cmdLoad->click();
    }
    void save(const QString &file)
    {
        dialogs.saveAnswers.enqueue(file);
        form->cmdSave->click();
    }

private slots:
    // Reassigning dialogs also forgets the folder last used, so every test's first dialog proposes
    // the current folder.
    void init()
    {
        data = modMain();
        data.ParameterSet = sampleParameterSet();
        data.ModelNo = Model;
        data.SerialNo = QStringLiteral("S123");
        data.VersionNo = QStringLiteral("V4.1");
        dialogs = ScriptedDialogs();
        dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup() { form.reset(); }

    // The first six boxes show tenths: CoarseControlUp 15 is shown as "1.5". Box 6 and the boxes
    // after it are shown whole. The password box joins the four stored digits. Upload stays
    // disabled until a file of the same model is loaded.
    void opensWithTheParameterSet()
    {
        open();
        QCOMPARE(form->windowTitle(), QStringLiteral("Parameter List"));
        QCOMPARE(boxTexts(*form),
                 (QStringList{"1.5", "1.6", "0.5", "0.6", "25.0", "2.0", "25", "0", "160", "20", "40", "80"}));
        QCOMPARE(form->txtPassWord->text(), QStringLiteral("0429"));
        QCOMPARE(form->cmbSPFail->count(), 3);
        QCOMPARE(form->cmbSPFail->itemText(2), QStringLiteral("Down Valve ON"));
        QCOMPARE(form->cmbSPFail->currentText(), QStringLiteral("Up Valve ON"));
        QCOMPARE(form->cmbPVFail->currentText(), QStringLiteral("Down Valve ON"));
        QVERIFY(!form->cmdUpdate->isEnabled());
        // ParaMin and ParaMax hold one limit per box index; box 7's minimum of 0 is why an empty
        // box 7 is accepted further down.
        QCOMPARE(form->ParaMin[7], int16_t(0));
        QCOMPARE(form->ParaMax[4], int16_t(1000));
    }

    // Only option value 1 selects the switch button; any other value, 2 included, selects the
    // transmitter.
    void opensWithTheSwitchOptions_data()
    {
        QTest::addColumn<int>("levelOption");
        QTest::addColumn<int>("pressureOption");
        QTest::addColumn<bool>("levelSwitch");
        QTest::addColumn<bool>("pressureSwitch");
        QTest::newRow("0 0: transmitters") << 0 << 0 << false << false;
        QTest::newRow("1 1: switches") << 1 << 1 << true << true;
        QTest::newRow("1 0") << 1 << 0 << true << false;
        QTest::newRow("2 2: only 1 means switch") << 2 << 2 << false << false;
    }
    void opensWithTheSwitchOptions()
    {
        QFETCH(int, levelOption);
        QFETCH(int, pressureOption);
        QFETCH(bool, levelSwitch);
        QFETCH(bool, pressureSwitch);
        data.ParameterSet.LevelSwOpt = uint8_t(levelOption);
        data.ParameterSet.PressureSwOpt = uint8_t(pressureOption);
        open();
        QCOMPARE(form->optLS->isChecked(), levelSwitch);
        QCOMPARE(form->optLT->isChecked(), !levelSwitch);
        QCOMPARE(form->optPS->isChecked(), pressureSwitch);
        QCOMPARE(form->optPT->isChecked(), !pressureSwitch);
    }

    // Boxes are rounded to one decimal place: "1.25" is shown as "1.2" and stored as 12, while
    // "1.35" is shown as "1.4" and stored as 14. Box 6 is whole, so "175.4" becomes 175, and the
    // empty box 7 becomes "0" and is stored as 0.
    void modifyStoresTheEditsAndPreparesTheUpload()
    {
        open();
        form->txtPara[0]->setText(QStringLiteral("1.25"));
        form->txtPara[2]->setText(QStringLiteral("1.35"));
        form->txtPara[6]->setText(QStringLiteral("175.4"));
        form->txtPara[7]->setText(QString());
        form->txtPassWord->setText(QStringLiteral("5678"));
        form->cmbSPFail->setCurrentIndex(0);
        form->optLT->setChecked(true);
        form->optPS->setChecked(true);
        dialogs.questionAnswers.enqueue(0); // OK to the list of changes
        form->cmdModify->click();

        // The confirming question is answered from questionAnswers and is not recorded among the
        // messages, so a good Modify leaves this list empty.
        QCOMPARE(dialogs.messages, QList<ShownMessage>());
        QCOMPARE(boxTexts(*form).mid(0, 8), (QStringList{"1.2", "1.6", "1.4", "0.6", "25.0", "2.0", "175", "0"}));
        QVERIFY(!form->isVisible());
        QCOMPARE(form->result(), int(QDialog::Accepted));

        // From the boxes edited above: box 0 is CoarseControlUp, box 2 is FineControlUp, box 6 is
        // PulseDelay and box 7 is PressureValueLow.
        ParameterSet expected = sampleParameterSet();
        expected.CoarseControlUp = 12;
        expected.FineControlUp = 14;
        expected.PulseDelay = 175;
        expected.PressureValueLow = 0;
        // The typed "5678" is stored digit by digit.
        expected.pswd = {5, 6, 7, 8};
        expected.SPFail = 0;
        // optLT clears the level switch option and optPS sets the pressure switch option.
        expected.LevelSwOpt = 0;
        expected.PressureSwOpt = 1;
        QCOMPARE(data.ParameterSet, expected);
        QVERIFY(data.UploadRequested);
        // Modify's upload is the one built with false; the file upload further down, which takes
        // the file's calibration, is built with true and starts "*P2".
        QCOMPARE(data.PendingUpload, params::BuildParameterUpload(expected, false));
        QVERIFY(data.PendingUpload.startsWith(QStringLiteral("*P1")));
    }

    // One message per problem, fields in index order, then the password;
    // nothing is stored and the window stays open with normalised boxes.
    void modifyRefuses_data()
    {
        QTest::addColumn<BoxEdits>("boxes");
        QTest::addColumn<QString>("typedPassword");
        QTest::addColumn<QList<ShownMessage>>("messages");
        QTest::addColumn<QStringList>("shown");

        // The opening texts of the sample set. Boxes a row does not touch must still show them.
        const QStringList unchanged{"1.5", "1.6", "0.5", "0.6", "25.0", "2.0", "25", "0", "160", "20", "40", "80"};
        // Builds the texts expected after a refusal: the unchanged list with the given boxes
        // replaced. For instance, "0.04" in box 1 is expected back as "0.0", while values that do
        // not fit keep their text as typed.
        auto with = [&](std::initializer_list<std::pair<int, const char *>> edits) {
            QStringList shown = unchanged;
            for (const auto &[i, text] : edits)
                shown[i] = QLatin1String(text);
            return shown;
        };

        // clang-format off
        QTest::newRow("two fields and a short password")
            << BoxEdits{{1, "0.04"}, {11, "500"}} << "123"
            << QList<ShownMessage>{outOfRange("Coarse Control Down:"), outOfRange("Pressure Pump OFF:"),
                                   password("Password has to be of 4 numericals")}
            << with({{1, "0.0"}, {11, "500"}});
        QTest::newRow("pulse delay 4") << BoxEdits{{6, "4"}} << "0429"
                                       << QList<ShownMessage>{outOfRange("Pulse Delay:")} << with({{6, "4"}});
        // The rows here suggest one message per non-digit character: "12a4" gives one and "abcd"
        // four.
        QTest::newRow("one letter in the password")
            << BoxEdits{} << "12a4" << QList<ShownMessage>{password("Password has to be numeric")} << unchanged;
        QTest::newRow("four letters in the password")
            << BoxEdits{} << "abcd" << QList<ShownMessage>(4, password("Password has to be numeric")) << unchanged;
        // Box 0 shows tenths, so "5000" stands for 50000, which is beyond 16 bits just as 70000
        // is. Neither box is reformatted, so "5000" is not turned into "5000.0".
        QTest::newRow("too large for 16 bits") << BoxEdits{{0, "5000"}, {10, "70000"}} << "0429"
                                               << QList<ShownMessage>{outOfRange("Coarse Control Up:"), outOfRange("Pressure Pump ON:")}
                                               << with({{0, "5000"}, {10, "70000"}});
        // clang-format on

        BoxEdits empty;
        // An empty box reads as 0, and 0 is below the minimum of every field but box 7, so every
        // other field gives one message, in index order.
        QList<ShownMessage> everyField;
        for (int i = 0; i < 12; ++i) {
            empty.insert(i, QString());
            if (i != 7)
                everyField << outOfRange(ParameterFields[i].label);
        }
        // An empty password is too short, like "123" in the first row.
        everyField << password("Password has to be of 4 numericals");
        // clang-format off
        QTest::newRow("every box empty: all but Pressure @4mA")
            << empty << "" << everyField << QStringList{"0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0", "0", "0", "0", "0", "0"};
        // clang-format on
    }
    // No answer is queued, because every row is refused before the confirming question.
    void modifyRefuses()
    {
        QFETCH(BoxEdits, boxes);
        QFETCH(QString, typedPassword);
        QFETCH(QList<ShownMessage>, messages);
        QFETCH(QStringList, shown);
        open();
        for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
            form->txtPara[it.key()]->setText(it.value());
        form->txtPassWord->setText(typedPassword);
        form->cmdModify->click();

        QCOMPARE(dialogs.messages, messages);
        QCOMPARE(boxTexts(*form), shown);
        QCOMPARE(data.ParameterSet, sampleParameterSet());
        QVERIFY(!data.UploadRequested);
        QVERIFY(form->isVisible());

        // Cancel after a failed Modify prepares nothing either.
        form->cmdCancel->click();
        QVERIFY(!form->isVisible());
        QCOMPARE(form->result(), int(QDialog::Rejected));
        QVERIFY(!data.UploadRequested);
        QCOMPARE(data.ParameterSet, sampleParameterSet());
    }

    // A fail code without an item shows an empty list, and is not sent back
    // until the operator chooses an action.
    void failCodeWithoutItem()
    {
        // The combo has three items, so 5 selects none while the stored code stays 5. The sample
        // PVFail is 2.
        data.ParameterSet.SPFail = 5;
        open();
        QCOMPARE(form->cmbSPFail->currentIndex(), -1);
        QCOMPARE(form->cmbSPFail->currentText(), QString());
        QCOMPARE(form->cmbPVFail->currentIndex(), 2);

        // The missing choice is reported under "Fail Conditions" before any question, so no answer
        // needs to be queued.
        form->cmdModify->click();
        QCOMPARE(dialogs.messages,
                 (QList<ShownMessage>{{QStringLiteral("Choose the action on SP Fail before modifying"),
                                       QStringLiteral("Fail Conditions"), MessageIcon::Exclamation}}));
        QVERIFY(!data.UploadRequested);
        QCOMPARE(data.ParameterSet.SPFail, uint8_t(5));
        QVERIFY(form->isVisible());

        // Once item 1 is chosen, Modify goes through with no new message, and the chosen index is
        // what is stored.
        form->cmbSPFail->setCurrentIndex(1);
        dialogs.questionAnswers.enqueue(0); // OK to the list of changes
        form->cmdModify->click();
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(data.UploadRequested);
        QCOMPARE(data.ParameterSet.SPFail, uint8_t(1));
    }

    // The saved file is one line: a double-quoted dictionary with single-quoted values, ending in
    // CRLF. FileText is that line without the opening quote and without the closing quote and
    // CRLF, so mid(1, size - 4) drops 1 byte in front and 3 at the end.
    void saveWritesTheFileAndLoadReadsItBack()
    {
        open();
        const QString file = path("pump.par");
        save(file);
        const QByteArray bytes = fileContents(file);
        QVERIFY(
            bytes.startsWith("\"{'ModelNo': 'DMK--0042', 'SerialNo': 'S123', 'VersionNo': 'V4.1', 'SPZero': '300', "));
        QVERIFY(bytes.endsWith("'PressureLow': '20', 'PressurePumpOn': '40', 'PressurePumpOff': '80'}\"\r\n"));
        QVERIFY(bytes.contains("'CoarseControlUp': '15'"));
        QCOMPARE(bytes.count('\n'), 1);
        QCOMPARE(form->FileText, QString::fromLatin1(bytes.mid(1, bytes.size() - 4)));

        // Same opening: edits are replaced by the file's values.
        for (QLineEdit *box : form->txtPara)
            box->setText(QStringLiteral("7"));
        // Password, SP Fail and boxes 0 to 6 are overwritten by Load from the file. Boxes 7 to 11
        // are not read by Load and keep "7".
        form->txtPassWord->clear();
        form->cmbSPFail->setCurrentIndex(0);
        load(file);
        QCOMPARE(boxTexts(*form).mid(0, 7), (QStringList{"1.5", "1.6", "0.5", "0.6", "25.0", "2.0", "25"}));
        QCOMPARE(boxTexts(*form).mid(7), QStringList(5, QStringLiteral("7"))); // not read by Load
        QCOMPARE(form->cmbSPFail->currentIndex(), 1);
        QCOMPARE(form->txtPassWord->text(), QStringLiteral("0429"));

        // A later opening, on a controller holding other values.
        form.reset();
        // A blank controller set, while data.ModelNo is still Model, so the file's model still
        // matches and Upload is enabled.
        data.ParameterSet = ParameterSet();
        open();
        load(file);
        QCOMPARE(boxTexts(*form).mid(0, 7), (QStringList{"1.5", "1.6", "0.5", "0.6", "25.0", "2.0", "25"}));
        QCOMPARE(form->cmbSPFail->currentIndex(), 1);
        QCOMPARE(form->cmbPVFail->currentIndex(), 2);
        QCOMPARE(form->txtPassWord->text(), QStringLiteral("0429"));
        QVERIFY(form->cmdUpdate->isEnabled());
        QCOMPARE(data.ParameterSet, ParameterSet()); // Load changes only the window
        QVERIFY(dialogs.messages.isEmpty());
    }

    // A save that fails says why and offers the dialog again; a cancel ends it.
    void failedSaveIsReportedAndAskedAgain_data()
    {
        // An empty target stands for the temporary folder itself. Relative targets are placed
        // inside it, and absolute ones are used as they are.
        QTest::addColumn<QString>("target");
        QTest::newRow("a directory") << QString();
        QTest::newRow("missing folder") << QStringLiteral("missing/dir/p.par");
        QTest::newRow("under a file") << QStringLiteral("plain/p.par");
        QTest::newRow("in /proc") << QStringLiteral("/proc/velmora.par");
    }
    void failedSaveIsReportedAndAskedAgain()
    {
        QFETCH(QString, target);
        // A plain file named "plain", so that "plain/p.par" lies under a file rather than a
        // folder.
        writeFile(path("plain"), "x");
        const QString bad = target.isEmpty() ? dir->path() : target.startsWith(u'/') ? target : dir->filePath(target);
        open();
        // Nothing is queued, so this first dialog is cancelled.
        form->cmdSave->click(); // cancelled: nothing said
        QVERIFY(dialogs.messages.isEmpty());

        // The bad answer is followed by a good one: after the failure the dialog is shown again
        // and takes it. Three dialogs are counted in all: the cancelled one, the failing one and
        // the retry.
        dialogs.saveAnswers.enqueue(bad);
        dialogs.saveAnswers.enqueue(path("good.par"));
        form->cmdSave->click();
        QCOMPARE(dialogs.saveDialogsShown, 3);
        QCOMPARE(dialogs.messages.size(), 1);
        const ShownMessage shown = dialogs.messages.first();
        QCOMPARE(shown.title, QStringLiteral("Settings"));
        QCOMPARE(shown.icon, MessageIcon::Exclamation);
        QVERIFY2(shown.text.contains(bad), qPrintable(shown.text));
        // The second line of the message carries the system's reason, which is checked only for
        // being more than three characters long.
        QVERIFY2(shown.text.split(u'\n').value(1).size() > 3, qPrintable(shown.text)); // the system's reason
        QVERIFY(fileContents(path("good.par")).startsWith("\"{'ModelNo'"));
        QVERIFY(form->isVisible());
    }

    // Identity texts with quotes read back exactly, so the model still matches.
    void identityWithQuotesReadsBack()
    {
        // A single quote, a double quote and a backslash, all of which must survive the save and
        // the load for the model to match.
        data.ModelNo = QStringLiteral("D'M\"K-\\42");
        open();
        save(path("q.par"));
        form.reset();
        open();
        load(path("q.par"));
        QCOMPARE(form->FileValues.value(QStringLiteral("ModelNo")), data.ModelNo);
        QVERIFY(form->cmdUpdate->isEnabled());
        QCOMPARE(form->txtPassWord->text(), QStringLiteral("0429"));
    }

    // Files that cannot be loaded are named with the reason and change nothing.
    void loadFiles_data()
    {
        // typedPassword is what the password box must hold after an accepted load; uploadEnabled
        // is checked for every row.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("shown"); // empty: refused
        QTest::addColumn<int>("spFail");
        QTest::addColumn<QString>("typedPassword");
        QTest::addColumn<bool>("uploadEnabled");

        const QStringList refused;
        // clang-format off
        QTest::newRow("no surrounding quotes: only up to the first comma")
            << QByteArray("{'ModelNo': 'DMK--0042', 'CoarseControlUp': '15'}\r\n") << refused << 0 << "" << false;
        // Unquoted numbers are read too and shown in the boxes' scale, so CoarseControlDn 200 is
        // shown as "20.0" and FineControlUp 1 as "0.1".
        QTest::newRow("bare numbers")
            << QByteArray("\"{'ModelNo': 'DMK--0042', 'CoarseControlUp': 15, 'CoarseControlDn': 200, "
                          "'FineControlUp': 1, 'FineControlDn': 100, 'OilLevelAlarm': 1000, "
                          "'AlarmHysteresis': 900, 'PulseDelay': 175, 'SPFail': 2, 'PVFail': 0, 'pswd': '1111'}\"\r\n")
            << QStringList{"1.5", "20.0", "0.1", "10.0", "100.0", "90.0", "175"} << 2 << "1111" << true;
        // Blanks and line breaks inside the item are accepted and no final line break is needed.
        // The box keys the file lacks show as "0.0".
        QTest::newRow("extra blanks and line breaks")
            << QByteArray("  \"{ 'ModelNo' :'DMK--0042' ,\r\n 'PulseDelay':  '30' ,'pswd':'2222' }\"")
            << QStringList{"0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "30"} << 0 << "2222" << true;
        // A double quote inside the item ends the outer quoted text, so the item is cut short and
        // refused.
        QTest::newRow("double-quoted keys cut the item") << QByteArray("\"{\"ModelNo\": \"DMK--0042\"}\"")
                                                         << refused << 0 << "" << false;
        QTest::newRow("truncated") << QByteArray("\"{'ModelNo': 'DMK--0042', 'PulseDelay': '30'") << refused << 0
                                   << "" << false;
        // A file of another model still fills the boxes, but Upload stays disabled. With no pswd
        // in the file, the password box ends up empty.
        QTest::newRow("other model") << QByteArray("\"{'ModelNo': 'DMK--0043', 'PulseDelay': '30'}\"")
                                     << QStringList{"0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "30"} << 0 << "" << false;
        QTest::newRow("no setting at all") << QByteArray("\"{'ModelNo': 'DMK--0042'}\"") << refused << 0 << "" << false;
        // The combo has only items 0 to 2, so SPFail 3 has no item and the whole file is refused.
        QTest::newRow("fail code with no item") << QByteArray("\"{'PulseDelay': '30', 'SPFail': '3'}\"") << refused
                                                << 0 << "" << false;
        QTest::newRow("empty file") << QByteArray() << refused << 0 << "" << false;
        // 1 << 20 gives a value of 1048576 bytes.
        QTest::newRow("a megabyte") << QByteArray("\"{'ModelNo': 'DMK--0042', 'x': '" + QByteArray(1 << 20, 'x') + "'}\"")
                                    << refused << 0 << "" << false;
        QTest::newRow("deep nesting")
            << QByteArray("\"{'ModelNo': 'DMK--0042', 'x': " + QByteArray(5000, '[') + QByteArray(5000, ']') + "}\"")
            << refused << 0 << "" << false;
        QTest::newRow("script code") << QByteArray("\"{'ModelNo': (function(){ return 'DMK--0042'; })()}\"") << refused
                                     << 0 << "" << false;
        // clang-format on
    }
    void loadFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, shown);
        QFETCH(int, spFail);
        QFETCH(QString, typedPassword);
        QFETCH(bool, uploadEnabled);
        writeFile(path("f.par"), bytes);
        open();
        // Typed but not yet stored; a refused load must leave it as typed.
        form->txtPassWord->setText(QStringLiteral("9876")); // typed, not yet stored
        const QStringList before = boxTexts(*form);
        const int spFailBefore = form->cmbSPFail->currentIndex();
        load(path("f.par"));
        // Boxes 7 to 11 are never taken from a file, whether it is accepted or refused.
        QCOMPARE(boxTexts(*form).mid(7), before.mid(7)); // never read by Load
        QCOMPARE(form->cmdUpdate->isEnabled(), uploadEnabled);
        if (shown.isEmpty()) {
            QCOMPARE(boxTexts(*form), before);
            QCOMPARE(form->cmbSPFail->currentIndex(), spFailBefore);
            QCOMPARE(form->txtPassWord->text(), QStringLiteral("9876"));
            QCOMPARE(dialogs.messages.size(), 1);
            const ShownMessage message = dialogs.messages.first();
            QCOMPARE(message.title, QStringLiteral("Settings"));
            QCOMPARE(message.icon, MessageIcon::Exclamation);
            // The message starts with the file's path in double quotes, and its second line
            // carries the reason.
            QVERIFY2(message.text.startsWith(QLatin1Char('"') + path("f.par") + QLatin1Char('"')),
                     qPrintable(message.text));
            QVERIFY2(message.text.split(u'\n').value(1).size() > 3, qPrintable(message.text));
            return;
        }
        QCOMPARE(boxTexts(*form).mid(0, 7), shown);
        QCOMPARE(form->cmbSPFail->currentIndex(), spFail);
        QCOMPARE(form->txtPassWord->text(), typedPassword);
        QVERIFY(dialogs.messages.isEmpty());
    }

    // A refused file after a good one keeps the good one's values for Upload.
    void refusedLoadKeepsTheLastGoodFile()
    {
        // Two messages, one for the refused file and one for the missing file; neither changes
        // FileValues or disables Upload.
        open();
        save(path("good.par"));
        writeFile(path("bad.par"), "not a parameter file\r\n");
        load(path("good.par"));
        QVERIFY(form->cmdUpdate->isEnabled());
        const params::FileValueTexts good = form->FileValues;
        load(path("bad.par"));
        load(path("missing.par"));
        QCOMPARE(dialogs.messages.size(), 2);
        QVERIFY(dialogs.messages[1].text.contains(QStringLiteral("No such file")));
        QVERIFY(form->cmdUpdate->isEnabled());
        QCOMPARE(form->FileValues, good);
    }

    void loadBareNumbersComeBackAsDecimalText()
    {
        // Bare numbers come back as decimal text: 1.50 as "1.5" and -0 as "0". A key the file
        // lacks reads as an empty string.
        writeFile(path("n.par"),
                  "\"{'ModelNo': 'DMK--0042', 'SPZero': 300, 'SPSpan': 1.50, 'PVZero': -0, 'PulseDelay': 30}\"");
        open();
        load(path("n.par"));
        QCOMPARE(form->FileValues.value(QStringLiteral("SPZero")), QStringLiteral("300"));
        QCOMPARE(form->FileValues.value(QStringLiteral("SPSpan")), QStringLiteral("1.5"));
        QCOMPARE(form->FileValues.value(QStringLiteral("PVZero")), QStringLiteral("0"));
        QCOMPARE(form->FileValues.value(QStringLiteral("LVZero")), QString());
    }

    // Upload belongs to the last file read: enabled only while that file's model matches.
    void uploadFollowsTheModelOfTheLastFile()
    {
        writeFile(path("match.par"), "\"{'ModelNo': 'DMK--0042', 'pswd': '1234'}\"");
        writeFile(path("other.par"), "\"{'ModelNo': 'XYZ--0001', 'pswd': '1234'}\"");
        writeFile(path("bad item.par"), "\"{'ModelNo': 'DMK--0042', 'SPFail': '7', 'pswd': '9999'}\"");
        open();
        load(path("other.par"));
        QVERIFY(!form->cmdUpdate->isEnabled());
        load(path("match.par"));
        QVERIFY(form->cmdUpdate->isEnabled());
        // Nothing is queued, so the open dialog is cancelled.
        form->cmdLoad->click(); // cancelled: nothing read, nothing changes
        // A missing file shows a message but keeps Upload as the last good file left it.
        load(path("missing.par"));
        QVERIFY(form->cmdUpdate->isEnabled());
        load(path("other.par"));
        QVERIFY(!form->cmdUpdate->isEnabled());
        load(path("match.par"));
        QVERIFY(form->cmdUpdate->isEnabled());

        // No item 7: the file is refused whole; Upload stays with the last good file.
        form->cmbSPFail->setCurrentIndex(2);
        load(path("bad item.par"));
        QCOMPARE(form->cmbSPFail->currentIndex(), 2);
        QCOMPARE(form->txtPassWord->text(), QStringLiteral("1234"));
        QVERIFY(form->cmdUpdate->isEnabled());
        QCOMPARE(form->FileValues.value(QStringLiteral("pswd")), QStringLiteral("1234"));
        QCOMPARE(dialogs.messages.size(), 2); // the missing file and the bad item
        QVERIFY2(dialogs.messages[1].text.endsWith(QStringLiteral("Its SPFail value \"7\" is not a fail condition.")),
                 qPrintable(dialogs.messages[1].text));
    }

    void uploadSendsTheFileValuesNotTheBoxes()
    {
        // The file's values differ from the sample set, and it carries CoutZero, which Upload is
        // not expected to take.
        writeFile(path("u.par"),
                  "\"{'ModelNo': 'DMK--0042', 'SPZero': '301', 'SPSpan': '3801', 'PVZero': '311', "
                  "'PVSpan': '3791', 'LVZero': '6', 'LVSpan': '4001', 'CoarseControlUp': '15', "
                  "'CoarseControlDn': '17', 'FineControlUp': '7', 'FineControlDn': '8', "
                  "'OilLevelAlarm': '251', 'AlarmHysteresis': '21', 'PulseDelay': '26', "
                  "'SPFail': '0', 'PVFail': '1', 'pswd': '9876', 'CoutZero': '999'}\"");
        // A controller value different from the file's 15, so the upload is seen to carry the
        // file's value.
        data.ParameterSet.CoarseControlUp = 40;
        open();
        load(path("u.par"));
        // Edits to the box and the password after the load must not reach the upload.
        form->txtPara[0]->setText(QStringLiteral("9.9"));
        form->txtPassWord->setText(QStringLiteral("0000"));
        // The file names no serial number: take its calibration too, then OK.
        dialogs.questionAnswers << 1 << 0;
        form->cmdUpdate->click();

        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(!form->isVisible());
        QVERIFY(data.UploadRequested);
        ParameterSet expected = sampleParameterSet();
        // clang-format off
        expected.SPZero = 301; expected.SPSpan = 3801; expected.PVZero = 311; expected.PVSpan = 3791;
        expected.LVZero = 6; expected.LVSpan = 4001; expected.CoarseControlUp = 15; expected.CoarseControlDn = 17;
        expected.FineControlUp = 7; expected.FineControlDn = 8; expected.OilLevelAlarm = 251;
        expected.AlarmHysteresis = 21; expected.PulseDelay = 26; expected.SPFail = 0; expected.PVFail = 1;
        // clang-format on
        expected.pswd = {9, 8, 7, 6};
        // Every value taken from the file lands in data, and CoutZero keeps the sample set's
        // value.
        QCOMPARE(data.ParameterSet, expected); // CoutZero and the rest as the controller reported them
        QCOMPARE(data.PendingUpload, params::BuildParameterUpload(expected, true));
        // The first 3 + 2 * 14 = 31 characters of the upload are compared literally.
        QCOMPARE(data.PendingUpload.left(3 + 2 * 14), QStringLiteral("*P22D01D90E3701CF0E0600A10F0F00"));
    }

    // What Upload would refuse, Load refuses at once, naming the key and the
    // value, and leaves the window as it was. A key the file lacks loads as 0
    // and is refused by Upload.
    void uploadRefusesValuesThatDoNotFit_data()
    {
        // named is the key the refusing message must contain.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("loadReason"); // empty: Load takes the file
        QTest::addColumn<QString>("named");
        // clang-format off
        QTest::newRow("word above 32767")
            << QByteArray("\"{'ModelNo': 'DMK--0042', 'CoarseControlUp': 40000, 'pswd': '1234'}\"")
            << "Its CoarseControlUp value \"40000\" does not fit the controller." << "CoarseControlUp";
        QTest::newRow("number with a tail")
            << QByteArray("\"{'ModelNo': 'DMK--0042', 'PulseDelay': '2x', 'pswd': '1234'}\"")
            << "Its PulseDelay value \"2x\" does not fit the controller." << "PulseDelay";
        QTest::newRow("three-digit password") << QByteArray("\"{'ModelNo': 'DMK--0042', 'pswd': '123'}\"")
            << "Its pswd value \"123\" does not fit the controller." << "pswd";
        QTest::newRow("password of letters") << QByteArray("\"{'ModelNo': 'DMK--0042', 'pswd': 'abcd'}\"")
            << "Its pswd value \"abcd\" does not fit the controller." << "pswd";
        // An empty value counts as a missing key: Load takes the file and Upload refuses it.
        QTest::newRow("missing key") << QByteArray("\"{'ModelNo': 'DMK--0042', 'pswd': '1234', 'LVSpan': ''}\"")
            << "" << "LVSpan";
        // clang-format on
    }
    void uploadRefusesValuesThatDoNotFit()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, loadReason);
        QFETCH(QString, named);
        QByteArray complete = bytes;
        // Every other key Upload reads, with a value that fits.
        for (const char *key : params::LoadKeys) {
            if (!complete.contains(QByteArray("'") + key + "'"))
                complete.replace("{", QByteArray("{'") + key + "': '1', ");
        }
        writeFile(path("bad.par"), complete);
        open();
        const QStringList before = boxTexts(*form);
        load(path("bad.par"));
        // Refused at Load: the message follows the exact format. This test loads no earlier good
        // file, so FileValues stays empty and Upload disabled.
        if (!loadReason.isEmpty()) {
            QCOMPARE(dialogs.messages,
                     (QList<ShownMessage>{{QStringLiteral("\"%1\" cannot be loaded as a parameter file.\n%2")
                                               .arg(path("bad.par"), loadReason),
                                           QStringLiteral("Settings"), MessageIcon::Exclamation}}));
            QCOMPARE(boxTexts(*form), before);
            QCOMPARE(form->txtPassWord->text(), QStringLiteral("0429"));
            QVERIFY(!form->cmdUpdate->isEnabled());
            QVERIFY(form->FileValues.isEmpty());
            return;
        }
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(form->cmdUpdate->isEnabled());
        // Refused at Upload: the message names the key, nothing reaches data, and the window stays
        // open.
        form->cmdUpdate->click();

        QCOMPARE(dialogs.messages.size(), 1);
        const ShownMessage shown = dialogs.messages.first();
        QCOMPARE(shown.title, QStringLiteral("Settings"));
        QCOMPARE(shown.icon, MessageIcon::Exclamation);
        QVERIFY2(shown.text.contains(named), qPrintable(shown.text));
        QVERIFY(shown.text.contains(QStringLiteral("Nothing was sent")));
        QCOMPARE(data.ParameterSet, sampleParameterSet());
        QVERIFY(!data.UploadRequested);
        QVERIFY(form->isVisible());
    }

    // A dotted path selects a nested value, and numbers come back as decimal text ("2.50" as
    // "2.5"). An object, an array, a missing key, a blank path, a blank text or unparsable text
    // all give an empty string.
    void jsonGet()
    {
        open();
        const QString text = QStringLiteral("{'a': '1', 'b': {'c': 2.50}, \"d\": [1]}");
        QCOMPARE(form->JsonGet(QStringLiteral("a"), text, QStringLiteral(".")), QStringLiteral("1"));
        QCOMPARE(form->JsonGet(QStringLiteral("b.c"), text, QStringLiteral(".")), QStringLiteral("2.5"));
        QCOMPARE(form->JsonGet(QStringLiteral("b"), text, QStringLiteral(".")), QString());
        QCOMPARE(form->JsonGet(QStringLiteral("a.x"), text, QStringLiteral(".")), QString());
        QCOMPARE(form->JsonGet(QStringLiteral("d"), text, QStringLiteral(".")), QString());
        QCOMPARE(form->JsonGet(QStringLiteral("zz"), text, QStringLiteral(".")), QString());
        QCOMPARE(form->JsonGet(QStringLiteral("  "), text, QStringLiteral(".")), QString());
        QCOMPARE(form->JsonGet(QStringLiteral("a"), QStringLiteral(" "), QStringLiteral(".")), QString());
        QCOMPARE(form->JsonGet(QStringLiteral("a"), QStringLiteral("{'a': 1"), QStringLiteral(".")), QString());
        // LastJsonText records the last text given even when it did not parse. ParsedFile is then
        // empty, and the next good text is parsed afresh.
        QCOMPARE(form->LastJsonText, QStringLiteral("{'a': 1"));
        QVERIFY(!form->ParsedFile);
        QCOMPARE(form->JsonGet(QStringLiteral("a"), text, QStringLiteral(".")), QStringLiteral("1"));
        QVERIFY(form->ScriptHost);
        QVERIFY(form->ParsedFile);
        QCOMPARE(form->LastJsonText, text);
    }

    // However the window closes, the reading objects go with it.
    void closingReleasesTheFileReading_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("close box") << "close";
        QTest::newRow("Modify") << "modify";
    }
    void closingReleasesTheFileReading()
    {
        QFETCH(QString, how);
        // A file built from the sample set under this model, so Load accepts it and fills every
        // reading member checked below.
        QVERIFY(
            params::WriteParameterFile(path("r.par"), params::BuildFileText(sampleParameterSet(), {Model, {}, {}})));
        open();
        load(path("r.par"));
        QVERIFY(form->ScriptHost);
        QVERIFY(form->ParsedFile);
        QVERIFY(!form->LastJsonText.isEmpty());
        QVERIFY(!form->FileValues.isEmpty());

        if (how == QLatin1String("cancel"))
            form->cmdCancel->click();
        else if (how == QLatin1String("close"))
            form->close();
        else {
            form->txtPara[0]->setText(QStringLiteral("2.5")); // a Modify that changes nothing stays open
            // OK to the list of changes, so Modify accepts and closes the window.
            dialogs.questionAnswers.enqueue(0);
            form->cmdModify->click();
        }
        // All three ways of closing must clear ScriptHost, ParsedFile, LastJsonText and
        // FileValues.
        QVERIFY(!form->isVisible());
        QVERIFY(!form->ScriptHost);
        QVERIFY(!form->ParsedFile);
        QVERIFY(form->LastJsonText.isEmpty());
        QVERIFY(form->FileValues.isEmpty());
    }

    // Save proposes the serial number and the time with ".par", in the folder
    // last used; Load opens there too.
    void saveProposesSerialNumberAndTime()
    {
        open();
        // The times before and after the save are both allowed in the proposed name, since the
        // minute may turn during the call.
        const QDateTime before = QDateTime::currentDateTime();
        save(path("typed"));
        const QDateTime after = QDateTime::currentDateTime();
        const QFileInfo proposed(dialogs.saveProposals.value(0));
        // init reset the dialogs, so the first proposal is in the current folder.
        QCOMPARE(proposed.path(), QDir::currentPath());
        QStringList expected;
        for (const QDateTime &when : {before, after})
            expected << QStringLiteral("S123_") + when.toString(u"yyyy-MM-dd_HHmm") + QStringLiteral(".par");
        QVERIFY2(expected.contains(proposed.fileName()), qPrintable(proposed.fileName()));
        // A name typed without an extension is written as typed; no ".par" is added.
        QVERIFY(QFile::exists(path("typed"))); // the name as typed
        form->cmdSave->click();                // cancelled
        // The folder of the file saved last is proposed next, and the open dialog starts there
        // too.
        QCOMPARE(QFileInfo(dialogs.saveProposals.value(1)).path(), dir->path());
        form->cmdLoad->click(); // cancelled
        QCOMPARE(dialogs.openFolders, QStringList{dir->path()});
    }
};

// The window needs a full application, unlike the GUI-less file-name test.
QTEST_MAIN(tst_FrmParameters)
#include "tst_frm_parameters.moc"
