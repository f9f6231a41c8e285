#pragma once

#include <QColor>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace quillet {

/// A hyperlink component: a one-line caption, bold 14-pixel characters, centred on the button-face
/// colour, with the hand pointer. Pressing the left button (the press, not the release) opens the
/// address; the keyboard cannot reach it.
class Hyperlink : public QWidget {
    Q_OBJECT

public:
    /// Opens an address and tells whether that worked.
    using Opener = std::function<bool(const QUrl&)>;

    /// The three colour states; Hover wins while the pointer is over the link.
    enum class LinkState { Normal, Hover, Visited };

    static inline const QColor normalColor{0, 0, 255};
    static inline const QColor hoverColor{51, 153, 255};
    static inline const QColor visitedColor{128, 0, 0};

    explicit Hyperlink(QWidget* parent = nullptr);
    Hyperlink(const QString& caption, const QUrl& address, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);

    QUrl address() const { return m_address; }
    void setAddress(const QUrl& address);

    /// Replaces the way the address is opened (by default the desktop's browser); an empty opener
    /// puts the default back.
    void setOpener(Opener opener);

    LinkState state() const;
    /// The colour the caption is drawn in now.
    QColor textColor() const;

    /// Opens the address as a left-button press does, and shows the outcome by the colour.
    bool open();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);

    QString m_caption;
    QUrl m_address;
    Opener m_opener;
    bool m_hovered = false;
    bool m_visited = false;
};

}  // namespace quillet
