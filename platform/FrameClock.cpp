#include "platform/FrameClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace {

// Lives with the application, so that no timer outlives its event loop.
//
// A frame opens with the first request after a quiet spell and is painted by
// the event loop's next pass, in the same wake-up as the change that asked
// for it; requests until then join it. Requests after it, within the frame
// interval, wait for the next frame, which the clock's timer opens.
class FrameClock : public QObject
{
public:
    explicit FrameClock(QObject *parent) : QObject(parent)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &FrameClock::openFrame);
        m_sinceFrame.start();
    }

    static FrameClock *instance()
    {
        static QPointer<FrameClock> clock;
        if (!clock && QCoreApplication::instance())
            clock = new FrameClock(QCoreApplication::instance());
        return clock;
    }

    void add(QWidget *widget, const QRect &area)
    {
        if (m_open) {
            // Qt gathers these into the paint the open frame already asked for.
            widget->update(area);
            unite(m_painting, widget, area);
            return;
        }
        unite(m_waiting, widget, area);
        if (m_timer.isActive())
            return;
        const qint64 wait = m_framed ? frame::IntervalMs - m_sinceFrame.elapsed() : 0;
        if (wait <= 0)
            openFrame();
        else
            m_timer.start(int(wait));
    }

    const QRect *find(const QWidget *widget) const
    {
        for (const std::vector<Pending> *list : {&m_painting, &m_waiting})
            for (const Pending &p : *list)
                if (p.widget == widget)
                    return &p.area;
        return nullptr;
    }

protected:
    // The open frame's paint has run: Qt posts it with low priority before
    // the frame's end, which is posted with the same priority.
    bool event(QEvent *event) override
    {
        if (event->type() != FrameEnd)
            return QObject::event(event);
        m_open = false;
        m_painting.clear();
        return true;
    }

private:
    static constexpr QEvent::Type FrameEnd = QEvent::User;

    struct Pending
    {
        QPointer<QWidget> widget;
        QRect area;
    };

    static void unite(std::vector<Pending> &list, QWidget *widget, const QRect &area)
    {
        for (Pending &p : list) {
            if (p.widget == widget) {
                p.area |= area;
                return;
            }
        }
        list.push_back({widget, area});
    }

    void openFrame()
    {
        m_open = true;
        m_framed = true;
        m_sinceFrame.restart();
        m_painting.swap(m_waiting);
        m_waiting.clear();
        for (const Pending &p : m_painting)
            if (p.widget)
                p.widget->update(p.area);
        QCoreApplication::postEvent(this, new QEvent(FrameEnd), Qt::LowEventPriority);
    }

    QTimer m_timer;
    QElapsedTimer m_sinceFrame;
    bool m_framed = false;
    bool m_open = false;
    // Asked of the open frame, and waiting for the next one.
    std::vector<Pending> m_painting;
    std::vector<Pending> m_waiting;
};

} // namespace

namespace frame {

void update(QWidget *widget, const QRect &area)
{
    if (!widget)
        return;
    const QRect clipped = area & widget->rect();
    if (clipped.isEmpty())
        return;
    if (FrameClock *clock = FrameClock::instance())
        clock->add(widget, clipped);
    else
        widget->update(clipped);
}

void update(QWidget *widget)
{
    if (widget)
        update(widget, widget->rect());
}

bool isPending(const QWidget *widget)
{
    const FrameClock *clock = FrameClock::instance();
    return clock && clock->find(widget);
}

QRect pendingArea(const QWidget *widget)
{
    const FrameClock *clock = FrameClock::instance();
    const QRect *area = clock ? clock->find(widget) : nullptr;
    return area ? *area : QRect();
}

} // namespace frame
