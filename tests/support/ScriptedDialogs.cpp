/*
 * Records each dialog call, then answers it from its queue, with the cancelling answer when the
 * queue is empty; the file dialogs also count their calls and keep the folder or name they were
 * given.
 */
#include "ScriptedDialogs.h"

#include <QtTest>

void ScriptedDialogs::messageBox(const QString &text, const QString &title, MessageIcon icon)
{
    messages.append({text, title, icon});
    // The hook runs after the message is appended, so it can see this message among the others.
    if (onMessage)
        onMessage(messages.last());
}

QString ScriptedDialogs::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    inputsAsked.append({prompt, title, defaultText});
    // A queued nullopt and an empty queue both give an empty string, the same result as a
    // cancelled input box.
    const std::optional<QString> answer = inputAnswers.isEmpty() ? std::nullopt : inputAnswers.dequeue();
    return answer.value_or(QString());
}

SaveChoice ScriptedDialogs::askToSave(const QString &text, const QString &title)
{
    saveQuestions.append({text, title});
    return saveChoices.isEmpty() ? SaveChoice::Cancel : saveChoices.dequeue();
}

bool ScriptedDialogs::askToDiscard(const QString &text, const QString &title)
{
    discardQuestions.append({text, title});
    // An empty queue answers false, so nothing is discarded.
    return !discardAnswers.isEmpty() && discardAnswers.dequeue();
}

int ScriptedDialogs::question(const QString &text, const QString &title, const QStringList &buttons, int defaultButton,
                              int escapeButton)
{
    questions.append({text, title, buttons, defaultButton, escapeButton});
    if (onQuestion)
        onQuestion(questions.last());
    // With no answer queued the escape button is returned, as if the question were dismissed.
    return questionAnswers.isEmpty() ? escapeButton : questionAnswers.dequeue();
}

std::optional<QString> ScriptedDialogs::showOpenDialog(const QString &folder)
{
    // The count and the folder are recorded even when the answer is Cancel.
    ++openDialogsShown;
    openFolders.append(folder);
    return openAnswers.isEmpty() ? std::nullopt : openAnswers.dequeue();
}

std::optional<QString> ScriptedDialogs::showSaveDialog(const QString &proposedPath)
{
    ++saveDialogsShown;
    saveProposals.append(proposedPath);
    return saveAnswers.isEmpty() ? std::nullopt : saveAnswers.dequeue();
}

char *toString(const ShownMessage &message)
{
    // Any icon other than Information prints as "exclamation".
    const QString text =
        QStringLiteral("%1 | %2 | %3")
            .arg(message.text, message.title,
                 message.icon == MessageIcon::Information ? QStringLiteral("info") : QStringLiteral("exclamation"));
    return QTest::toString(text);
}
