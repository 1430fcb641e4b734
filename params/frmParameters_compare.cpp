// "Compare..." in the parameter-list window: the controller's parameters
// against a file or against those found at the first read, or two files.
#include "params/frmParameters.h"

#include "app/modMain.h"
#include "params/ParameterDiff.h"
#include "params/ParameterFile.h"
#include "params/frmCompare.h"
#include "platform/Dialogs.h"
#include "platform/ObjectLiteral.h"

#include <QFileInfo>

namespace {
const QString CompareTitle = QStringLiteral("Compare");
} // namespace

void frmParameters::cmdCompare_Click()
{
    // The values follow the button order; Cancel, or any other answer, reaches the default branch
    // and nothing is shown.
    enum { WithFile, WithAsFound, FileWithFile, Cancel };
    const int choice = cdia.question(QStringLiteral("Compare which parameters?"), CompareTitle,
                                     {QStringLiteral("Controller and a file"), QStringLiteral("As found and now"),
                                      QStringLiteral("Two files"), QStringLiteral("Cancel")},
                                     WithFile, Cancel);
    ParameterSet before;
    ParameterSet after;
    QString beforeTitle;
    QString afterTitle;
    switch (choice) {
    case WithFile: {
        // chooseFileToCompare puts the file's name into afterTitle; the controller's set is the
        // "before" column.
        const std::optional<ParameterSet> file = chooseFileToCompare(afterTitle);
        if (!file)
            return;
        before = data.ParameterSet;
        beforeTitle = QStringLiteral("Controller");
        after = *file;
        break;
    }
    case WithAsFound:
        // AsFoundParameters is empty until a block has been read and recorded for this controller.
        if (!data.AsFoundParameters) {
            cdia.messageBox(QStringLiteral("No parameters have been read from this controller yet."), CompareTitle,
                            MessageIcon::Information);
            return;
        }
        before = *data.AsFoundParameters;
        beforeTitle = QStringLiteral("As found");
        after = data.ParameterSet;
        afterTitle = QStringLiteral("Controller");
        break;
    case FileWithFile: {
        // The first file becomes "before" and the second "after"; cancelling or refusing either
        // one shows nothing.
        const std::optional<ParameterSet> first = chooseFileToCompare(beforeTitle);
        if (!first)
            return;
        const std::optional<ParameterSet> second = chooseFileToCompare(afterTitle);
        if (!second)
            return;
        before = *first;
        after = *second;
        break;
    }
    default:
        return;
    }

    // Closing the earlier window deletes it through WA_DeleteOnClose and the QPointer then reads
    // null, so at most one compare window exists.
    if (CompareWindow)
        CompareWindow->close();
    CompareWindow = new frmCompare(params::CompareParameters(before, after), beforeTitle, afterTitle, this);
    CompareWindow->setAttribute(Qt::WA_DeleteOnClose);
    // open() shows the dialog window-modal and returns at once.
    CompareWindow->open();
}

std::optional<ParameterSet> frmParameters::chooseFileToCompare(QString &name)
{
    // Both a cancelled dialog and an empty path count as no choice, and no message is shown.
    const std::optional<QString> path = cdia.openFileName();
    if (!path || path->isEmpty())
        return std::nullopt;
    QString reason;
    std::optional<ParameterSet> set;
    // When the file cannot be opened or is empty, ReadParameterFile fills reason. When a key is
    // missing or its value does not fit, ParameterSetOfFile fills it.
    if (const std::optional<QString> item = params::ReadParameterFile(*path, &reason)) {
        // The item is evaluated inside parentheses. A failed evaluation or a non-object result
        // gets the fixed "no parameter list" reason.
        const std::optional<objlit::Value> parsed = objlit::evaluate(QLatin1Char('(') + *item + QLatin1Char(')'));
        if (parsed && parsed->isObject())
            set = params::ParameterSetOfFile(*parsed, &reason);
        else
            reason = QStringLiteral("It does not hold a parameter list.");
    }
    if (!set) {
        cdia.messageBox(QStringLiteral("\"%1\" cannot be compared.\n%2").arg(*path, reason), CompareTitle,
                        MessageIcon::Exclamation);
        return std::nullopt;
    }
    // Only the file name, without its folder, heads the column.
    name = QFileInfo(*path).fileName();
    return set;
}
