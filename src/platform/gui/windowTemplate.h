#pragma once

#include "platform/desktop.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace quillet {

/// A Windows COLORREF, 0x00BBGGRR. buttonFaceColour stands for the system's button-face colour,
/// looked up when the component is drawn.
using ColourRef = std::uint32_t;
inline constexpr ColourRef buttonFaceColour = 0xFF000000;

/// A font by the height of its characters in pixels, never by face. Height 0 is the default GUI
/// font (the application font).
struct FontSpec {
    int pixelHeight = 0;
    int weight = 400;
    bool underline = false;
};

/// Left, top, width, height in the client area of the parent.
struct Geometry {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

enum class HorizontalAlignment { Left, Centre, Right };
enum class VerticalAlignment { Top, Centre, Bottom };
enum class PointerShape { Default, Arrow, Hand };
enum class EditInputKind { Text, Integer };

struct LabelProperties {
    QString text{};
    ColourRef textColour = 0x000000;
    ColourRef backgroundColour = buttonFaceColour;
    FontSpec font{};
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
    bool wordWrap = false;
    PointerShape pointer = PointerShape::Default;
};

struct ButtonProperties {
    QString caption{};
    FontSpec font{};
};

struct EditBoxProperties {
    QString text{};
    ColourRef textColour = 0x000000;
    ColourRef backgroundColour = 0xFFFFFF;
    FontSpec font{};
    EditInputKind inputKind = EditInputKind::Text;
    /// The separate spin control beside the box.
    bool spinArrows = false;
};

struct GroupBoxProperties {
    QString caption{};
    ColourRef textColour = 0x000000;
    ColourRef backgroundColour = buttonFaceColour;
    FontSpec font{};
};

struct PictureBoxProperties {
    /// A JPEG file or resource, shown by the fit rule.
    QString picture{};
    ColourRef backgroundColour = buttonFaceColour;
};

struct HyperlinkProperties {
    QString caption{};
    QString address{};
};

struct ListViewColumn {
    QString header{};
    int width = 0;
};

struct ListViewProperties {
    std::vector<ListViewColumn> columns{};
    ColourRef textColour = 0x000000;
    ColourRef backgroundColour = 0xFFFFFF;
    FontSpec font{};
};

struct ToolBarItem {
    /// A separator: no caption, no image, no click.
    bool separator = false;
    QString caption{};
    /// Position in ToolBarProperties::images.
    int image = -1;
};

struct ToolBarProperties {
    std::vector<ToolBarItem> items{};
    /// The image list, 32 × 32 each.
    std::vector<QString> images{};
};

/// The settings of an open-file dialog; the component has no window of its own.
struct CommonDialogProperties {
    CommonDialog settings{};
};

using ComponentProperties = std::variant<LabelProperties, ButtonProperties, EditBoxProperties, GroupBoxProperties,
    PictureBoxProperties, HyperlinkProperties, ListViewProperties, ToolBarProperties, CommonDialogProperties>;

/// The kinds of component, in the order of ComponentProperties' alternatives.
enum class ComponentKind { Label, Button, EditBox, GroupBox, PictureBox, Hyperlink, ListView, ToolBar, CommonDialog };

/// The program's handlers of a component's events. A mouse, key or character handler that returns
/// false drops the message before the component sees it. Mouse handlers get the pointer in the
/// component's client area and the key state (1 Ctrl, 2 Shift, 4 Alt); key handlers the
/// virtual-key code and the key state.
struct ComponentEvents {
    using MouseHandler = std::function<bool(int x, int y, int keyState)>;
    using KeyHandler = std::function<bool(int keyCode, int keyState)>;
    using CharacterHandler = std::function<bool(int characterCode)>;

    MouseHandler leftDown{};
    MouseHandler leftUp{};
    MouseHandler doubleClick{};
    MouseHandler rightDown{};
    MouseHandler rightUp{};
    MouseHandler mouseMove{};
    KeyHandler keyDown{};
    KeyHandler keyUp{};
    CharacterHandler characterInput{};
    /// A button's click.
    std::function<void()> clicked{};
    /// A toolbar button's click, with the item's position among all items, separators counted.
    std::function<void(int itemIndex)> itemClicked{};
};

/// One component of a window template.
struct ComponentTemplate {
    QString name{};
    /// The parent component's name; empty for the window's client area.
    QString parent{};
    /// In the parent's client area; a toolbar docks along the top and ignores it.
    Geometry geometry{};
    ComponentProperties properties{};
    bool visible = true;
    bool enabled = true;
    bool tabStop = false;
    /// Tab stops go by this number, ties in reverse template order.
    int focusOrder = 0;
    ComponentEvents events{};

    ComponentKind kind() const { return static_cast<ComponentKind>(properties.index()); }
};

/// The stored design of a window: its own properties and its components in z-order, topmost first.
struct WindowTemplate {
    QString name{};
    QString caption{};
    /// Frame and caption included.
    int outerWidth = 0;
    int outerHeight = 0;
    /// Centred on the primary screen when built; otherwise at the design position.
    bool centred = true;
    int left = 0;
    int top = 0;
    bool minimiseButton = true;
    bool maximiseButton = false;
    /// Esc asks the window to close.
    bool escCloses = true;
    ColourRef backgroundColour = buttonFaceColour;
    std::vector<ComponentTemplate> components{};
    /// Runs when every component exists and before the window is shown.
    std::function<void()> created{};
    /// Asked before a close request is carried out; true lets the window close.
    std::function<bool()> closeQuery{};
};

/// The client area that a fixed single frame and a caption leave of an outer size.
inline constexpr int windowFrameWidth = 3;
inline constexpr int windowCaptionHeight = 22;

}  // namespace quillet
