#pragma once

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

class PageIncubator;

// Holds the place of a page in its container until the page exists. Pages
// are created after their window's first frame, one after the other in the
// order of `order`: the document is loaded in the background and the page is
// incubated in the time between frames. A page takes its slot's place among
// the container's children before it completes, so that it finds its final
// position (StackLayout.index) at its completion; the slot then leaves the
// container. A slot that comes on screen before its page exists gets its
// page at once. The page's document is named by URL, so that nothing of it is
// loaded before the first frame.
class PageSlot : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    // Set on the page before it completes.
    Q_PROPERTY(QVariantMap properties READ properties WRITE setProperties NOTIFY propertiesChanged)
    Q_PROPERTY(int order READ order WRITE setOrder NOTIFY orderChanged)
    Q_PROPERTY(QQuickItem* page READ page NOTIFY pageChanged)
    // The page while it is being created, once it has taken the slot's place; null otherwise.
    Q_PROPERTY(QQuickItem* pendingPage READ pendingPage NOTIFY pendingPageChanged)

public:
    explicit PageSlot(QQuickItem* parent = nullptr);
    ~PageSlot() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl& source);
    QVariantMap properties() const { return m_properties; }
    void setProperties(const QVariantMap& properties);
    int order() const { return m_order; }
    void setOrder(int order);
    // The page once it has completed; null until then.
    QQuickItem* page() const { return m_page; }
    QQuickItem* pendingPage() const { return m_page ? nullptr : m_placed.data(); }

    // Creates the page now, without waiting for a frame.
    Q_INVOKABLE void createNow();

    // Starts loading the page's document in the background.
    void prepare();
    // Starts creating the page; false when there is nothing to create.
    bool startCreation();
    bool creating() const;

Q_SIGNALS:
    void sourceChanged();
    void propertiesChanged();
    void orderChanged();
    void pageChanged();
    void pendingPageChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    friend class PageIncubator;

    void load(QQmlComponent::CompilationMode mode);
    void incubate();
    // The page takes the slot's place in the container.
    void place(QObject* page);
    void finish(QQuickItem* page);

    QUrl m_source;
    QVariantMap m_properties;
    QPointer<QQmlComponent> m_component;
    QPointer<QQuickItem> m_page;
    QPointer<QQuickItem> m_placed;
    std::unique_ptr<PageIncubator> m_incubator;
    int m_order = 0;
    bool m_started = false;
    bool m_done = false;
};
