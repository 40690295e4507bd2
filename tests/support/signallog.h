#pragma once

#include <QByteArrayList>
#include <QMetaMethod>
#include <QObject>
#include <QSignalSpy>

#include <memory>
#include <utility>
#include <vector>

// Records every signal of one object, by name. The spies connect directly,
// so signals emitted on another thread are recorded there: read the log only
// after that thread has finished its work.
class SignalLog
{
public:
    explicit SignalLog(QObject* object)
    {
        const QMetaObject* meta = object->metaObject();
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal)
                m_spies.emplace_back(method.name(), std::make_unique<QSignalSpy>(object, method));
        }
    }

    QByteArrayList emitted() const
    {
        QByteArrayList names;
        for (const auto& [name, spy] : m_spies) {
            for (qsizetype i = 0; i < spy->count(); ++i)
                names << name;
        }
        return names;
    }

    // The same without the signals named in `ignored`.
    QByteArrayList emittedExcept(const QByteArrayList& ignored) const
    {
        QByteArrayList names = emitted();
        names.removeIf([&ignored](const QByteArray& name) { return ignored.contains(name); });
        return names;
    }

    void clear()
    {
        for (auto& entry : m_spies)
            entry.second->clear();
    }

private:
    std::vector<std::pair<QByteArray, std::unique_ptr<QSignalSpy>>> m_spies;
};
