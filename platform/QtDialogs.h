#pragma once
#include "platform/Dialogs.h"

// Dialogs shown with Qt's own message, input and file dialogs.
class QtDialogs : public Dialogs
{
public:
    // Qt's file dialog would keep its history and last folder in the user's
    // QtProject.conf and bring them back at the next run. Velmora keeps
    // nothing between runs: from here on Qt's user settings are neither read
    // nor written.
    QtDialogs();

    void messageBox(const QString &text, const QString &title, MessageIcon icon) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    SaveChoice askToSave(const QString &text, const QString &title) override;
    bool askToDiscard(const QString &text, const QString &title) override;
    int question(const QString &text, const QString &title, const QStringList &buttons, int defaultButton,
                 int escapeButton) override;

protected:
    std::optional<QString> showOpenDialog(const QString &folder) override;
    std::optional<QString> showSaveDialog(const QString &proposedPath) override;
};
