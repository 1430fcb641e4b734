#pragma once
// Dialogs for tests: every message box is recorded (text, title, icon) in
// order; input boxes, questions and file dialogs answer from queues, and
// cancel when their queue is empty. The file dialogs record the folder they
// opened in and the name they proposed.
#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>

struct ShownMessage
{
    QString text;
    QString title;
    MessageIcon icon;
    friend bool operator==(const ShownMessage &, const ShownMessage &) = default;
};

struct AskedInput
{
    QString prompt;
    QString title;
    QString defaultText;
};

struct AskedToSave
{
    QString text;
    QString title;
};

struct AskedQuestion
{
    QString text;
    QString title;
    QStringList buttons;
    int defaultButton = 0;
    int escapeButton = 0;
};

class ScriptedDialogs : public Dialogs
{
public:
    QList<ShownMessage> messages;
    QList<AskedInput> inputsAsked;
    QQueue<std::optional<QString>> inputAnswers; // nullopt: Cancel
    QList<AskedToSave> saveQuestions;
    QQueue<SaveChoice> saveChoices; // empty: Cancel
    QList<AskedToSave> discardQuestions;
    QQueue<bool> discardAnswers; // empty: Cancel (keep)
    QList<AskedQuestion> questions;
    QQueue<int> questionAnswers;                // empty: the escape button
    QQueue<std::optional<QString>> openAnswers; // nullopt: Cancel
    QQueue<std::optional<QString>> saveAnswers; // nullopt: Cancel
    int openDialogsShown = 0;
    int saveDialogsShown = 0;
    QStringList openFolders;   // the folder each open dialog showed
    QStringList saveProposals; // what each save dialog proposed: folder and name
    // Runs while a message box is "open", e.g. to check what the window shows then.
    std::function<void(const ShownMessage &)> onMessage;
    // Runs while a question is "open", before it is answered.
    std::function<void(const AskedQuestion &)> onQuestion;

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

// Lets QCOMPARE print messages.
char *toString(const ShownMessage &message);
