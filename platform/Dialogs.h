#pragma once
// The modal dialogs the windows use: message box, input box, the questions
// before unsaved work is lost or a file is deleted, and the file dialog in
// open and save mode. The program uses QtDialogs; tests script them.
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

enum class MessageIcon { Information, Exclamation };

// The answer to "save before it is lost?".
enum class SaveChoice { Save, Discard, Cancel };

class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // Modal; one OK button; returns when dismissed.
    virtual void messageBox(const QString &text, const QString &title, MessageIcon icon) = 0;
    // Modal; OK and Cancel; returns the typed text, or an empty text on Cancel.
    virtual QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) = 0;
    // Modal; asks what to do with unsaved work: Save, Discard or Cancel.
    virtual SaveChoice askToSave(const QString &text, const QString &title) = 0;
    // Modal; Discard or Cancel; true only when the engineer chose Discard.
    virtual bool askToDiscard(const QString &text, const QString &title) = 0;
    // Modal; a question with one button per caption, left to right. Returns
    // the index of the button pressed: Enter presses `defaultButton`, Esc and
    // the close box `escapeButton`.
    virtual int question(const QString &text, const QString &title, const QStringList &buttons, int defaultButton,
                         int escapeButton) = 0;

    // The file dialogs, modal. Each opens in the folder last used during this
    // run (the current folder at first); nothing is remembered between runs.
    // They return the chosen file name exactly as chosen, or nothing when
    // cancelled.
    std::optional<QString> openFileName();
    // Proposes `proposedName` (a file name without folder; none when empty)
    // in that folder.
    std::optional<QString> saveFileName(const QString &proposedName = QString());
    // Where the next file dialog opens.
    QString folder() const;

    // The window that owns the dialogs while they are shown (may be null).
    void setOwner(QWidget *owner) { m_owner = owner; }
    QWidget *owner() const { return m_owner; }

protected:
    // Shows the open dialog in `folder`.
    virtual std::optional<QString> showOpenDialog(const QString &folder) = 0;
    // Shows the save dialog with `proposedPath` chosen: the folder, and the
    // proposed name in it unless there is none.
    virtual std::optional<QString> showSaveDialog(const QString &proposedPath) = 0;

private:
    void remember(const std::optional<QString> &chosen);

    QWidget *m_owner = nullptr;
    QString m_folder;
};
