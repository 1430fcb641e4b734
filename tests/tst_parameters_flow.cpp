// The Parameters button end to end on the real main window: the "?P" read,
// the modal parameter window driven from the test, the "*P1" / "*P2" upload
// and the messages after the controller's answer.
#include "MainWindowFixture.h"
#include "ModalWatch.h"
#include "SampleParameters.h"
#include "params/ParameterFile.h"
#include "params/frmParameters.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The first 58 bytes of sampleParameterSet(), as the controller sends them and as an
// unchanged Modify writes them back; the second line starts at CoutZero (offset 32).
const QByteArray SamplePayload = "2C01D80E3601CE0E0500A00F0F000500FA001400000402091000060019000102"
                                 "6400FF7F0200030004000700080001000000A000140028005000";

QByteArray blockReply(const QByteArray &payload)
{
    return 'P' + payload + QByteArray(2 * (params::BlockBytes - params::UploadBytes), 'E') + '\r';
}

const ShownMessage Success{QStringLiteral("Settings modified successfully"), QStringLiteral("Settings"),
                           MessageIcon::Information};
const ShownMessage Failure{QStringLiteral("Settings modification failed"), QStringLiteral("Settings"),
                           MessageIcon::Exclamation};

} // namespace

class tst_ParametersFlow : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;
    ModalWatch<frmParameters> watch; // looks for the modal parameter window
    bool &opened = watch.opened;     // it was seen open
    std::function<void(frmParameters &)> &onOpen = watch.onOpen;

    // Runs `action` on the parameter window as soon as it is shown modally.
    void whenOpen(std::function<void(frmParameters &)> action) { onOpen = std::move(action); }

    // The controller answers every upload line with `replies`, `delayMs` apart.
    void answerUploads(const QList<QByteArray> &replies, int firstDelayMs = 20, int delayMs = 40)
    {
        f->port.onCommand = [this, replies, firstDelayMs, delayMs](int, const QByteArray &command) {
            if (!command.startsWith("*P"))
                return;
            int delay = firstDelayMs;
            for (const QByteArray &reply : replies) {
                f->port.deliver(reply + '\r', delay);
                delay += delayMs;
            }
        };
    }

private slots:
    void init()
    {
        f = std::make_unique<MainWindowFixture>();
        f->startWithDevice();
        opened = false;
        onOpen = [](frmParameters &form) { form.cmdCancel->click(); };
        watch.start();
    }
    void cleanup()
    {
        watch.stop();
        f.reset();
    }

    // No block within the wait: no window, no message. A block the decoder
    // refuses: no window, and the operator is told why.
    void noBlockOpensNothing_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("reported");
        QTest::newRow("no answer") << QByteArray() << false;
        QTest::newRow("one digit short") << blockReply(SamplePayload).remove(5, 1) << true;
        QTest::newRow("word beyond 32767") << blockReply("0080" + SamplePayload.mid(4)) << true;
        QTest::newRow("noise in the block") << blockReply(SamplePayload).replace(9, 1, "\x07") << true;
        QTest::newRow("too late") << QByteArray("late") << false;
    }
    void noBlockOpensNothing()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, reported);
        if (reply == "late")
            f->port.answer("?P", blockReply(SamplePayload), 450);
        else if (!reply.isEmpty())
            f->port.answer("?P", reply);
        f->paramsReceived() = true; // left over from an earlier read
        f->ui().panel.cmdParameters->click();

        QVERIFY(!opened);
        QCOMPARE(f->port.commands(), QList<QByteArray>{"?P"});
        const QList<ShownMessage> refused{
            {QStringLiteral("The controller's parameters could not be read: invalid data."), QStringLiteral("Settings"),
             MessageIcon::Exclamation}};
        QCOMPARE(f->dialogs.messages, reported ? refused : QList<ShownMessage>());
        QVERIFY(!f->data.AsFoundParameters);
        f->run(300);
        QVERIFY(!opened);
    }

    void blockFillsTheWindowAndCancelSendsNothing()
    {
        f->port.answer("?P", blockReply(SamplePayload), 20, 0, 3);
        QStringList shown;
        QString password;
        whenOpen([&](frmParameters &form) {
            for (const QLineEdit *box : form.txtPara)
                shown << box->text();
            password = form.txtPassWord->text();
            form.cmdCancel->click();
        });
        f->ui().panel.cmdParameters->click();

        QVERIFY(opened);
        QCOMPARE(shown, (QStringList{"1.5", "1.6", "0.5", "0.6", "25.0", "2.0", "25", "0", "160", "20", "40", "80"}));
        QCOMPARE(password, QStringLiteral("0429"));
        QCOMPARE(f->data.ParameterSet, sampleParameterSet());
        f->run(100);
        QCOMPARE(f->port.commands(), QList<QByteArray>{"?P"});
        QVERIFY(f->dialogs.messages.isEmpty());
    }

    // Modify sends "*P1" and the block, then reports the answer of the wait.
    void modifySendsAndReports_data()
    {
        QTest::addColumn<QList<QByteArray>>("replies");
        QTest::addColumn<int>("firstDelay");
        QTest::addColumn<QList<ShownMessage>>("messages");
        // clang-format off
        QTest::newRow("OK") << QList<QByteArray>{"OK"} << 20 << QList<ShownMessage>{Success};
        QTest::newRow("OK with more text") << QList<QByteArray>{"OK P1"} << 20 << QList<ShownMessage>{Success};
        QTest::newRow("FAIL") << QList<QByteArray>{"FAIL"} << 20 << QList<ShownMessage>{Failure};
        QTest::newRow("OK then FAIL") << QList<QByteArray>{"OK", "FAIL"} << 20 << QList<ShownMessage>{Success, Failure};
        QTest::newRow("FAIL then OK: success first") << QList<QByteArray>{"FAIL", "OK"} << 20
                                                     << QList<ShownMessage>{Success, Failure};
        QTest::newRow("no answer") << QList<QByteArray>{} << 20 << QList<ShownMessage>{};
        QTest::newRow("answer after the wait") << QList<QByteArray>{"OK"} << 700 << QList<ShownMessage>{};
        // clang-format on
    }
    void modifySendsAndReports()
    {
        QFETCH(QList<QByteArray>, replies);
        QFETCH(int, firstDelay);
        QFETCH(QList<ShownMessage>, messages);
        f->port.answer("?P", blockReply(SamplePayload));
        answerUploads(replies, firstDelay);
        // A Modify that changes nothing sends nothing: one field changes.
        f->dialogs.questionAnswers.enqueue(0); // OK to the list of changes
        whenOpen([](frmParameters &form) {
            form.txtPara[0]->setText(QStringLiteral("1.25")); // 12: 0C00 at offset 12
            form.cmdModify->click();
        });
        f->ui().panel.cmdParameters->click();

        QVERIFY(opened);
        QByteArray expected = SamplePayload;
        expected.replace(2 * 12, 4, "0C00");
        QCOMPARE(f->port.written(), "?P\r*P1" + expected + '\r');
        QCOMPARE(f->dialogs.messages, messages);
        QVERIFY(!f->link().isWaiting());
        f->run(firstDelay > 500 ? 400 : 50);
        QCOMPARE(f->dialogs.messages, messages); // a late answer shows nothing
    }

    void modifySendsTheEdits()
    {
        f->port.answer("?P", blockReply(SamplePayload));
        answerUploads({"OK"});
        f->dialogs.questionAnswers.enqueue(0); // OK to the list of changes
        whenOpen([](frmParameters &form) {
            form.txtPara[0]->setText(QStringLiteral("1.25")); // 12: 0C00 at offset 12
            form.txtPara[11]->setText(QStringLiteral("200")); // C800 at offset 56
            form.cmdModify->click();
        });
        f->ui().panel.cmdParameters->click();

        QByteArray expected = SamplePayload;
        expected.replace(2 * 12, 4, "0C00");
        expected.replace(2 * 56, 4, "C800");
        QCOMPARE(f->port.written(), "?P\r*P1" + expected + '\r');
        QCOMPARE(f->dialogs.messages, QList<ShownMessage>{Success});
    }

    // A refused Modify keeps the window open; Cancel then sends nothing.
    void refusedModifyThenCancelSendsNothing()
    {
        f->port.answer("?P", blockReply(SamplePayload));
        answerUploads({"OK"});
        whenOpen([](frmParameters &form) {
            form.txtPassWord->setText(QStringLiteral("123"));
            form.cmdModify->click();
            QVERIFY(form.isVisible());
            form.cmdCancel->click();
        });
        f->ui().panel.cmdParameters->click();

        QVERIFY(opened);
        QCOMPARE(f->dialogs.messages,
                 (QList<ShownMessage>{{QStringLiteral("Password has to be of 4 numericals"),
                                       QStringLiteral("Invalid Password"), MessageIcon::Exclamation}}));
        f->run(100);
        QCOMPARE(f->port.commands(), QList<QByteArray>{"?P"});
    }

    void uploadSendsTheLoadedFile()
    {
        QTemporaryDir dir;
        ParameterSet fromFile = sampleParameterSet();
        fromFile.CoarseControlUp = 21;
        fromFile.PulseDelay = 1500; // beyond Modify's limits; Upload sends what the file holds
        fromFile.pswd = {1, 1, 1, 1};
        fromFile.CoutZero = 555; // not taken from a file
        const QString file = dir.filePath(QStringLiteral("unit 7.par"));
        QVERIFY(!f->data.ModelNo.isEmpty());
        QVERIFY(params::WriteParameterFile(file, params::BuildFileText(fromFile, {f->data.ModelNo, {}, {}})));

        f->port.answer("?P", blockReply(SamplePayload));
        answerUploads({"OK"});
        f->dialogs.openAnswers.enqueue(file);
        // The file names no serial number: keep this controller's calibration, then OK.
        f->dialogs.questionAnswers << 0 << 0;
        bool uploadEnabled = false;
        whenOpen([&](frmParameters &form) {
            form.cmdLoad->click();
            uploadEnabled = form.cmdUpdate->isEnabled();
            form.txtPara[0]->setText(QStringLiteral("3.3"));
            form.cmdUpdate->click();
        });
        f->ui().panel.cmdParameters->click();

        QVERIFY(uploadEnabled);
        QByteArray expected = SamplePayload;
        expected.replace(2 * 12, 4, "1500"); // CoarseControlUp 21, as the file holds it
        expected.replace(2 * 20, 8, "01010101");
        expected.replace(2 * 28, 4, "DC05"); // PulseDelay 1500
        QCOMPARE(f->port.written(), "?P\r*P2" + expected + '\r');
        QCOMPARE(f->dialogs.messages, QList<ShownMessage>{Success});
        QCOMPARE(f->data.ParameterSet.CoutZero, int16_t(100));
    }

    // While another wait runs, the button does nothing.
    void doesNothingWhileAWaitRuns()
    {
        QTimer::singleShot(50, f->window.get(), [this] { f->ui().panel.cmdParameters->click(); });
        QVERIFY(f->window->SendAndWait(QStringLiteral("?Z"), 300).completed);
        f->run(400);
        QCOMPARE(f->port.commands(), QList<QByteArray>{"?Z"});
        QVERIFY(!opened);
    }
};

QTEST_MAIN(tst_ParametersFlow)
#include "tst_parameters_flow.moc"
