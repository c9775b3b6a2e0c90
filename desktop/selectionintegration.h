#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>

class QWindow;

// Where a selection was taken from, so a translation could replace it later.
struct SelectionDestination
{
    QString text;
};

// In-place insertion of a translation into the application the text came
// from. This desktop offers no way to do it safely: nothing is ever captured
// and a replacement answers "insertionUnavailable".
class SelectionIntegration : public QObject
{
    Q_OBJECT

public:
    struct ReadResult
    {
        int status = 3;
        QString text;
    };

    explicit SelectionIntegration(QObject* parent);
    ~SelectionIntegration() override;

    void configure(bool enabled, const QString& exclusions, bool dark, const QString& label,
        const QString& disableLabel);
    void hide();
    void poll();
    ReadResult readSelectedText(quint64 process) const;
    std::shared_ptr<SelectionDestination> capture(quint64 process, const QString& text) const;
    static QString replace(const SelectionDestination& destination, const QString& translation,
        const QString& exclusions, const std::atomic<bool>* cancel);
    void remember(std::shared_ptr<SelectionDestination> destination);
    void sourceChanged(const QString& source);
    void insert(const QString& source, const QString& translation);
    void cancelInsertion();

    bool hasDestination() const { return bool(m_destination); }
    bool busy() const { return m_busy; }

signals:
    void activated(quintptr foreground);
    void disabled();
    void changed();
    void inserted(bool success, const QString& error);

private:
    bool m_enabled = false;
    QString m_exclusions;
    quint64 m_generation = 0;
    bool m_busy = false;
    std::shared_ptr<SelectionDestination> m_destination;
    std::shared_ptr<std::atomic<bool>> m_insertionCancel;
    QWindow* m_button = nullptr;
    quint64 m_foreground = 0;
    QTimer m_pollTimer;
};
