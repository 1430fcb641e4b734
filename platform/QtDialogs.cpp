/*
 * Implements the Dialogs interface with modal Qt dialogs owned by owner(). Each method runs exec()
 * and turns the button pressed, or the dialog's cancellation, into the interface's result. The
 * constructor points Qt's user-scope settings at a device path before any dialog is shown.
 */
#include "platform/QtDialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

QtDialogs::QtDialogs()
{
    // A path below a device is no folder: nothing can be read there, and
    // nothing written.
    const QString nowhere = QStringLiteral("/dev/null");
    // Both formats are redirected, since user-scope settings can live in either.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}

void QtDialogs::messageBox(const QString &text, const QString &title, MessageIcon icon)
{
    // Any icon other than Information shows as a warning.
    QMessageBox box(icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::Warning, title, text,
                    QMessageBox::Ok, owner());
    box.setDefaultButton(QMessageBox::Ok); // Enter answers it, as Esc does
    box.exec();
}

QString QtDialogs::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(owner(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    // Cancel returns an empty string, the same as OK with an empty field.
    return ok ? text : QString();
}

SaveChoice QtDialogs::askToSave(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    owner());
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    // Closing the box from the title bar counts as the escape button, Cancel, and any other result
    // falls to Cancel too.
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::Discard;
    default:
        return SaveChoice::Cancel;
    }
}

bool QtDialogs::askToDiscard(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Discard | QMessageBox::Cancel, owner());
    // Only a deliberate choice deletes anything.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Discard;
}

int QtDialogs::question(const QString &text, const QString &title, const QStringList &buttons, int defaultButton,
                        int escapeButton)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, owner());
    QList<QAbstractButton *> shown;
    // Each button's index is its place in `buttons`, and only the escape button gets RejectRole.
    for (int i = 0; i < buttons.size(); ++i)
        shown << box.addButton(buttons[i], i == escapeButton ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    if (defaultButton >= 0 && defaultButton < shown.size())
        box.setDefaultButton(qobject_cast<QPushButton *>(shown[defaultButton]));
    if (escapeButton >= 0 && escapeButton < shown.size())
        box.setEscapeButton(shown[escapeButton]);
    box.exec();
    // With buttons {"Yes", "No"} and escape 1, Esc clicks "No" and gives 1. A box closed without
    // any button gives escapeButton as passed, which may be out of range.
    const qsizetype pressed = shown.indexOf(box.clickedButton());
    return pressed < 0 ? escapeButton : int(pressed);
}

// No filter, no default extension and no title of our own: the name is used
// exactly as the operator picks or types it.
std::optional<QString> QtDialogs::showOpenDialog(const QString &folder)
{
    const QString name = QFileDialog::getOpenFileName(owner(), QString(), folder);
    // An empty name means the dialog was cancelled.
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> QtDialogs::showSaveDialog(const QString &proposedPath)
{
    const QString name = QFileDialog::getSaveFileName(owner(), QString(), proposedPath);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}
