#pragma once
// Looks every 10 ms for a modal window of type `Window` while started, and
// hands the first one it sees to `onOpen`: tests act inside a window that a
// click opens modally.
#include <QApplication>
#include <QObject>
#include <QTimer>
#include <functional>

template <class Window>
class ModalWatch : public QObject
{
public:
    bool opened = false; // the window was seen open
    std::function<void(Window &)> onOpen;

    ModalWatch()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
            if (!window || opened)
                return;
            opened = true;
            if (onOpen)
                onOpen(*window);
        });
    }
    void start() { m_timer.start(); }
    void stop() { m_timer.stop(); }

private:
    QTimer m_timer;
};
