// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's floor for the benchmarks: one label, 50 pt bold, a plain 1000 ms timer.
// Usage: minimal_clock [points]   (another size than 50 pt)
// With TAVRIX_PAINT_LOG set it writes "<epoch ms> <text> <pixels repainted since the last>" to
// stderr when a new text is painted.
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPaintEvent>
#include <QTime>
#include <QTimer>
#include <cstdio>

namespace {
class PaintLog : public QObject {
public:
    explicit PaintLog(QLabel *label) : m_label(label) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_label || event->type() != QEvent::Paint)
            return false;
        for (const QRect &part : static_cast<QPaintEvent *>(event)->region())
            m_painted += qint64(part.width()) * part.height();
        if (m_label->text() != m_last) {
            m_last = m_label->text();
            std::fprintf(stderr, "%lld %s %lld\n", QDateTime::currentMSecsSinceEpoch(), qPrintable(m_last), m_painted);
            m_painted = 0;
        }
        return false;
    }

private:
    QLabel *m_label;
    QString m_last;
    long long m_painted = 0;
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QLabel label(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    const int points = argc > 1 ? QByteArray(argv[1]).toInt() : 50;
    label.setFont(QFont(QStringLiteral("Liberation Serif"), points > 0 ? points : 50, QFont::Bold));
    label.setWindowTitle(QStringLiteral("minimal clock"));
    if (qEnvironmentVariableIsSet("TAVRIX_PAINT_LOG"))
        label.installEventFilter(new PaintLog(&label));

    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &label, [&label] {
        label.setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    });
    timer.start(1000);
    label.show();
    return application.exec();
}
