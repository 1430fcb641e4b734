/*
 * Both file dialogs open in folder(), which is the current folder until a choice is made. After
 * that, any non-empty chosen name stores its absolute folder for the next dialog, while a
 * cancelled or empty result leaves the folder unchanged.
 */
#include "platform/Dialogs.h"

#include <QDir>
#include <QFileInfo>

std::optional<QString> Dialogs::openFileName()
{
    const std::optional<QString> chosen = showOpenDialog(folder());
    remember(chosen);
    return chosen;
}

std::optional<QString> Dialogs::saveFileName(const QString &proposedName)
{
    const QString here = folder();
    const std::optional<QString> chosen =
        showSaveDialog(proposedName.isEmpty() ? here : QDir(here).filePath(proposedName));
    remember(chosen);
    return chosen;
}

QString Dialogs::folder() const
{
    return m_folder.isEmpty() ? QDir::currentPath() : m_folder;
}

void Dialogs::remember(const std::optional<QString> &chosen)
{
    if (chosen && !chosen->isEmpty())
        m_folder = QFileInfo(*chosen).absolutePath();
}
