// Building a window's components from its template.
#include "componentStyle.h"
#include "editBox.h"
#include "groupBoxStyle.h"
#include "hyperlink.h"
#include "jpegImage.h"
#include "listViewComponent.h"
#include "pictureBox.h"
#include "runtimeWindow.h"
#include "spinArrows.h"
#include "toolBarComponent.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

namespace quillet {

namespace {

// Only a ceiling for the tool bar's height: a size hint of 40 gives a bar 40 high, one of 80 is
// cut to 64.
constexpr int toolBarBandHeight = 64;

// Joins several lambdas into one callable with all their call operators in a single overload set,
// so std::visit picks the lambda by the type of the properties. A property type that none of the
// lambdas takes fails to compile, so a new component kind cannot be forgotten here. The lambdas
// spell out QWidget* because std::visit needs one common return type.
template <class... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};

Qt::CursorShape cursorOf(PointerShape pointer)
{
    return pointer == PointerShape::Hand ? Qt::PointingHandCursor : Qt::ArrowCursor;
}

}  // namespace

// Builds one component after the component it sits in, by calling itself for the parent, so
// templates may list children before their parents. The built flags are shared by all calls of one
// pass and make a second request return the existing widget. The result is null for a component
// that has no widget.
QWidget* RuntimeWindow::buildComponent(std::size_t index, std::vector<bool>& built)
{
    LiveComponent& live = m_components[index];
    if (built[index])
        return live.widget;
    // Marked before the parent is looked up, not after: if A names B as its parent and B names A,
    // the inner call for A returns at once instead of recursing without end.
    built[index] = true;
    const ComponentTemplate& source = *live.source;

    // The window itself stays the parent when the template names none, when no component has that
    // name, or when the named one has no widget.
    QWidget* parent = this;
    if (!source.parent.isEmpty()) {
        for (std::size_t other = 0; other < m_components.size(); ++other) {
            if (m_components[other].source->name == source.parent) {
                if (QWidget* parentWidget = buildComponent(other, built))
                    parent = parentWidget;
                break;
            }
        }
    }

    // A pointer into the template, which the handlers below copy. The template must therefore live
    // as long as the widgets. Capturing a local by reference instead would leave the handlers
    // dangling once this call returns.
    const ComponentEvents* events = &source.events;
    QWidget* widget = std::visit(
        Overloaded{
            [&](const LabelProperties& properties) -> QWidget* {
                auto* label = new QLabel(parent);
                // Set before the text: by default a label guesses the format, and a text with tags
                // in it would be shown as rich text.
                label->setTextFormat(Qt::PlainText);
                label->setText(properties.text);
                label->setAlignment(alignmentOf(properties.horizontal, properties.vertical));
                label->setWordWrap(properties.wordWrap);
                label->setFont(fontOf(properties.font));
                setColours(*label, properties.textColour, properties.backgroundColour);
                label->setCursor(cursorOf(properties.pointer));
                return label;
            },
            [&](const ButtonProperties& properties) -> QWidget* {
                auto* button = new QPushButton(properties.caption, parent);
                // Not a default button: Enter presses nothing.
                button->setAutoDefault(false);
                button->setDefault(false);
                button->setFont(fontOf(properties.font));
                if (events->clicked)
                    connect(button, &QPushButton::clicked, this, [this, events] { callHandler(events->clicked); });
                return button;
            },
            [&](const EditBoxProperties& properties) -> QWidget* {
                auto* box = new EditBox(properties, parent);
                if (properties.spinArrows) {
                    // The box has its final size before the arrows are attached to it. The common
                    // step further down sets the same geometry again.
                    box->setGeometry(source.geometry.left, source.geometry.top, source.geometry.width,
                        source.geometry.height);
                    new SpinArrows(box);
                }
                return box;
            },
            [&](const GroupBoxProperties& properties) -> QWidget* {
                auto* group = new QGroupBox(properties.caption, parent);
                group->setFont(fontOf(properties.font));
                setColours(*group, properties.textColour, properties.backgroundColour);
                group->setStyle(groupBoxStyle());
                return group;
            },
            [&](const PictureBoxProperties& properties) -> QWidget* {
                auto* picture = new PictureBox(parent);
                picture->setPicture(loadJpeg(properties.picture));
                // The button face colour leaves the picture box with the background it starts
                // with, rather than setting a fixed one.
                if (properties.backgroundColour != buttonFaceColour)
                    picture->setBackgroundColor(colourOf(properties.backgroundColour));
                return picture;
            },
            [&](const HyperlinkProperties& properties) -> QWidget* {
                return new Hyperlink(properties.caption, QUrl(properties.address), parent);
            },
            [&](const ListViewProperties& properties) -> QWidget* {
                return new ListViewComponent(properties, parent);
            },
            [&](const ToolBarProperties& properties) -> QWidget* {
                auto* toolBar = new ToolBarComponent(properties, parent);
                if (events->itemClicked) {
                    toolBar->setClickHandler(
                        [this, events](int itemIndex) { callHandler(events->itemClicked, itemIndex); });
                }
                return toolBar;
            },
            [&](const CommonDialogProperties& properties) -> QWidget* {
                // A common dialog is no child widget: its settings are kept in the component, and
                // the null result ends the build before the geometry, focus and map steps, which
                // need a widget.
                live.dialog = std::make_shared<CommonDialog>(properties.settings);
                return nullptr;
            },
        },
        source.properties);

    if (!widget)
        return nullptr;
    live.widget = widget;
    widget->setObjectName(source.name);
    if (source.kind() == ComponentKind::ToolBar) {
        // Docked along the top edge, as wide as the client area, as high as its buttons need; the
        // components below are placed for a band of at most toolBarBandHeight.
        widget->setGeometry(0, 0, parent->width(), std::min(widget->sizeHint().height(), toolBarBandHeight));
    } else {
        widget->setGeometry(source.geometry.left, source.geometry.top, source.geometry.width, source.geometry.height);
    }
    // A component whose left-button handler may drop the press takes the focus only when the press
    // gets through (the dispatch gives it then).
    if (events->leftDown && (widget->focusPolicy() & Qt::ClickFocus))
        widget->setFocusPolicy(Qt::TabFocus);
    widget->setEnabled(source.enabled);
    widget->setVisible(source.visible);
    // filterInput finds the component of an event through this map. The entry holds the
    // component's index in m_components, so that order must not change while the widgets are in
    // use.
    m_componentOfWidget.insert(widget, index);
    return widget;
}

}  // namespace quillet
