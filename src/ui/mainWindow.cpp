/*
 * Describes the main window as data: its components, their places and handlers, and the handlers
 * for its creation and close query. A button or toolbar click goes through withMainWindowContext,
 * which builds a context from the live window and passes it to a handler in commands.cpp.
 * Component names are look-up keys: mainWindowContext.cpp finds the list view, toolbar and dialog
 * settings by them, and lengthBoxes.cpp the two edit boxes, so a name changed here must change
 * there too.
 */
#include "commands.h"
#include "platform/encoding.h"
#include "lengthBoxes.h"
#include "mainWindowContext.h"
#include "startup.h"
#include "windows.h"

namespace quillet {

namespace {

// The nine input events of a length box; its handlers drop every one.
ComponentEvents lengthBoxEvents(ComponentEvents::MouseHandler leftDown, ComponentEvents::MouseHandler leftUp,
    ComponentEvents::MouseHandler doubleClick, ComponentEvents::MouseHandler rightDown,
    ComponentEvents::MouseHandler rightUp, ComponentEvents::MouseHandler mouseMove,
    ComponentEvents::KeyHandler keyDown, ComponentEvents::KeyHandler keyUp,
    ComponentEvents::CharacterHandler characterInput)
{
    // The first six parameters share one type, as do the two key handlers, so the compiler accepts
    // them in the wrong order. Callers must keep to the order of the signature: left down, left
    // up, double click, right down, right up, move, key down, key up, character.
    return {
        .leftDown = std::move(leftDown),
        .leftUp = std::move(leftUp),
        .doubleClick = std::move(doubleClick),
        .rightDown = std::move(rightDown),
        .rightUp = std::move(rightUp),
        .mouseMove = std::move(mouseMove),
        .keyDown = std::move(keyDown),
        .keyUp = std::move(keyUp),
        .characterInput = std::move(characterInput),
    };
}

// The caption to the left of a length box. It is 57 wide from 22, so it ends at 79, and the box
// starts at 94.
LabelProperties lengthLabel(const char* text)
{
    return {
        .text = QString::fromUtf8(text),
        .vertical = VerticalAlignment::Centre,
        .pointer = PointerShape::Arrow,
    };
}

// Both boxes start at "10", so minimum and maximum are equal until the user changes one. The spin
// arrows must stay on: the handlers drop mouse and key input, and without the arrows the user
// could not change the value.
EditBoxProperties lengthBox()
{
    return {.text = QStringLiteral("10"), .inputKind = EditInputKind::Integer, .spinArrows = true};
}

// image is an index into the toolbar's images list and not the button's position. 预览效果 is item 3
// but shows image 4, preview.png, while 开始命名操作 is item 4 and shows image 2, start.png.
ToolBarItem toolButton(const char* caption, int image)
{
    return {.caption = QString::fromUtf8(caption), .image = image};
}

}  // namespace

const WindowTemplate& mainWindow()
{
    // Two orders in this template are relied on in commands.cpp. The toolbar's items are told
    // apart by position with separators counted, so 预览效果 is 3 and 退出 is 7; an item put in or moved
    // needs the same change in commandButtons and in the switch. The list view's 路径 column must
    // stay at index 3, because deleting the selected row reads the path from that cell to find the
    // record. The length boxes and their labels name 分组框1 as parent although it is listed after
    // them, and their geometry fits its 272 by 72 area.
    static const WindowTemplate window{
        .name = QStringLiteral("mainWindow"),
        .caption = QStringLiteral("Quillet   by Tovrim Software Lab"),
        .outerWidth = 763,
        .outerHeight = 581,
        .components = {
            {
                .name = QString::fromUtf8("标签3"),
                .geometry = {511, 24, 232, 24},
                .properties = LabelProperties{
                    .text = QString::fromUtf8("点击关注Tovrim Software Lab！"),
                    .textColour = 0xFF0000,
                    .font = {.pixelHeight = 14, .weight = 700, .underline = true},
                    .horizontal = HorizontalAlignment::Centre,
                    .vertical = VerticalAlignment::Centre,
                    .pointer = PointerShape::Hand,
                },
                .events = {.leftUp = [](int x, int y, int keyState) {
                    // The follow-us window is loaded modally, so this call comes back only after
                    // that window has closed.
                    onFollowLabelLeftUp(x, y, keyState);
                    // onFollowLabelLeftUp returns nothing, but the event needs an answer. True
                    // lets the message go on, where the length boxes' handlers return false to
                    // drop it.
                    return true;
                }},
            },
            {
                .name = QString::fromUtf8("标签2"),
                .parent = QString::fromUtf8("分组框1"),
                .geometry = {22, 41, 57, 24},
                .properties = lengthLabel("最大长度："),
            },
            {
                .name = QString::fromUtf8("编辑框2"),
                .parent = QString::fromUtf8("分组框1"),
                .geometry = {94, 45, 80, 20},
                .properties = lengthBox(),
                .tabStop = true,
                .events = lengthBoxEvents(onMaxLengthEditLeftDown, onMaxLengthEditLeftUp, onMaxLengthEditDoubleClick,
                    onMaxLengthEditRightDown, onMaxLengthEditRightUp, onMaxLengthEditMouseMove,
                    onMaxLengthEditKeyDown, onMaxLengthEditKeyUp, onMaxLengthEditCharInput),
            },
            {
                .name = QString::fromUtf8("编辑框1"),
                .parent = QString::fromUtf8("分组框1"),
                .geometry = {94, 18, 80, 20},
                .properties = lengthBox(),
                .tabStop = true,
                .events = lengthBoxEvents(onMinLengthEditLeftDown, onMinLengthEditLeftUp, onMinLengthEditDoubleClick,
                    onMinLengthEditRightDown, onMinLengthEditRightUp, onMinLengthEditMouseMove,
                    onMinLengthEditKeyDown, onMinLengthEditKeyUp, onMinLengthEditCharInput),
            },
            {
                .name = QString::fromUtf8("标签1"),
                .parent = QString::fromUtf8("分组框1"),
                .geometry = {22, 14, 57, 24},
                .properties = lengthLabel("最小长度："),
            },
            {
                .name = QString::fromUtf8("分组框1"),
                .geometry = {145, 472, 272, 72},
                .properties = GroupBoxProperties{.caption = QString::fromUtf8("命名选项：")},
            },
            {
                .name = QString::fromUtf8("通用对话框1"),
                .properties = CommonDialogProperties{.settings = {
                    .title = gbk("选择一个文件"),
                    .filter = gbk("所有文件（*.*）|*.*"),
                    .fileName = {},
                    .fileMustExist = true,
                    .pathMustExist = true,
                    .hideReadOnly = true,
                }},
                .visible = false,
            },
            {
                .name = QString::fromUtf8("按钮2"),
                .geometry = {621, 494, 128, 32},
                .properties = ButtonProperties{.caption = QString::fromUtf8("删除选定")},
                .tabStop = true,
                .events = {.clicked = [] { withMainWindowContext(onDeleteSelectedClicked); }},
            },
            {
                .name = QString::fromUtf8("按钮1"),
                .geometry = {8, 495, 128, 32},
                .properties = ButtonProperties{.caption = QString::fromUtf8("全部晴空")},
                .tabStop = true,
                .events = {.clicked = [] { withMainWindowContext(onClearAllClicked); }},
            },
            {
                .name = QString::fromUtf8("超级链接框1"),
                .geometry = {419, 498, 200, 24},
                .properties = HyperlinkProperties{
                    .caption = QString::fromUtf8("访问Tovrim Software Lab"),
                    .address = QString::fromLatin1(webShopAddress),
                },
            },
            {
                .name = QString::fromUtf8("超级列表框1"),
                .geometry = {2, 64, 752, 400},
                .properties = ListViewProperties{
                    .columns = {
                        {QString::fromUtf8("序号："), 60},
                        {QString::fromUtf8("原文件名："), 180},
                        {QString::fromUtf8("新文件名："), 180},
                        {QString::fromUtf8("路径："), 240},
                        {QString::fromUtf8("状态："), 80},
                    },
                    .textColour = 0x800000,
                    .backgroundColour = 0x80A080,
                    .font = {.pixelHeight = 14, .weight = 400},
                },
                .tabStop = true,
            },
            {
                .name = QString::fromUtf8("工具条1"),
                .properties = ToolBarProperties{
                    .items = {
                        toolButton("添加目录", 0),
                        toolButton("添加文件", 1),
                        {.separator = true},
                        toolButton("预览效果", 4),
                        toolButton("开始命名操作", 2),
                        {.separator = true},
                        toolButton("撤销操作", 5),
                        toolButton("退出", 3),
                    },
                    .images = {
                        QStringLiteral(":/assets/toolbar/addFolder.png"),
                        QStringLiteral(":/assets/toolbar/addFile.png"),
                        QStringLiteral(":/assets/toolbar/start.png"),
                        QStringLiteral(":/assets/toolbar/exit.png"),
                        QStringLiteral(":/assets/toolbar/preview.png"),
                        QStringLiteral(":/assets/toolbar/undo.png"),
                    },
                },
                .events = {.itemClicked = [](int itemIndex) {
                    // The context runner takes a command with the context as its one argument, so
                    // the lambda carries the clicked position along, copied. Positions that are no
                    // command are turned away in onToolbarButtonClicked, and nothing runs when the
                    // window is not loaded.
                    withMainWindowContext(
                        [itemIndex](MainWindowContext& context) { onToolbarButtonClicked(context, itemIndex); });
                }},
            },
        },
        .created = onMainWindowCreated,
        .closeQuery = onMainWindowCloseQuery,
    };
    // programStart loads the window from this object and mainWindowContext.cpp looks it up by the
    // same one.
    return window;
}

}  // namespace quillet
