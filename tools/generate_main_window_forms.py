#!/usr/bin/env python3
"""Writes the three main-window forms (Nelo, Vasq, Quor) from one description.

The three windows share almost every widget; writing them from one place keeps
their object names in step. The output is ordinary Designer XML, so the forms
can still be opened and touched up in Designer; rerun this script after a
change here and commit both.

    tools/generate_main_window_forms.py [output folder, default: forms/]
"""

import os
import sys
from collections import defaultdict
from xml.sax.saxutils import escape

NELO, VASQ, QUOR = "nelo", "vasq", "quor"

# Style sheets shared by many widgets.
WINDOW_SHEET = """QPushButton {
font-size: 14px;
height: 45px;
width: 100px;
}
QTableWidget {
gridline-color: rgb(255, 255, 255)
}"""
BACKGROUND_SHEET = "background-color: rgb(210, 210, 210);"
INDICATOR_SHEET = """QPushButton {
border-radius: 10px;
height: 20px;
width: 20px;
background-color: rgb(255, 0, 0);
}"""
BUTTON_SHEET = """QPushButton {
background-color: rgb(189,189,189);
border: 2.5px solid rgb(77, 156, 238);
border-radius: 10px;
}
QPushButton:hover {
background-color: rgb(77, 156, 238);
border: 2.5px solid rgb(189,189,189);
border-radius: 10px;
}
QPushButton:pressed {
background-color: rgb(189,189,189);
border: 2.5px solid rgb(77, 156, 238);
border-radius: 10px;
}"""
GROUP_FRAME_SHEET = "border: 2px solid rgb(77, 156, 238);\nborder-radius: 13px;"
# "solidrgba" is how these sheets have always read; kept so, they still keep
# the group frames' blue border off the captions inside them.
CAPTION_SHEET = "border: 5px solidrgba(255, 255, 255, 0);\ncolor: rgb(0, 0, 0);"
WHITE_INPUT_SHEET = CAPTION_SHEET + "\nbackground-color: rgb(255, 255, 255);;"
PARKING_FRAME_SHEET = "border: 5px solidrgba(255, 255, 255, 0);\nbackground-color: rgb(210, 210, 210);"
PARKING_EDIT_SHEET = "color: rgb(0, 0, 0);\nborder-color: rgb(168,168,168);\nborder-radius: 0px;"
TERMINAL_SHEET = """background-color: rgb(255, 255, 255);
border: 2px solid rgb(77, 156, 238);
border-radius: 13px;
padding-left:10;
padding-top:10;
padding-bottom:10;
padding-right:10;"""
BLACK_TEXT_SHEET = "color: rgb(0, 0, 0);"
HINT_SHEET = "color: rgb(0, 120, 215);"
GRAY_INPUT_SHEET = "color: rgb(0, 0, 0);\nbackground-color: rgb(168, 168, 168);"
LAYOUT_TABLE_SHEET = """background-color: rgb(109, 109, 105);
selection-background-color: rgba(239, 255, 96, 50);
gridline-color: rgb(159, 159, 159);"""
INVISIBLE_BORDER = "border: 5px solidrgba(255, 255, 255, 0);"

RESOLUTIONS = ["1080p", "4K", "2K", "3840x1080", "5760x1080", "7680x1080",
               "1920x2160", "1920x3240", "1920x4320"]
QWIDGETSIZE_MAX = 16777215


# --- A small tree of Designer elements -------------------------------------

class Widget:
    def __init__(self, cls, name=None, props=None, layout=None, items=None,
                 attributes=None, pages=None, native=None):
        self.cls, self.name = cls, name
        # Designer marks plain QWidget containers "native"; without it uic
        # takes them for layout widgets and zeroes their margins.
        self.native = cls == "QWidget" if native is None else native
        self.props = props or []
        self.layout = layout
        self.items = items or []          # combo box entries
        self.attributes = attributes or []
        self.pages = pages or []          # stacked widget pages


class Layout:
    def __init__(self, cls, contents, name=None, spacing=None, margins=None):
        self.cls, self.name = cls, name
        self.contents = contents          # list of Widget, Layout, Spacer or Aligned
        self.spacing = spacing
        self.margins = margins or (None, None, None, None)


class Spacer:
    def __init__(self, orientation, width, height, size_type, name=None):
        self.orientation, self.width, self.height = orientation, width, height
        self.size_type, self.name = size_type, name


class Aligned:
    """A layout item with an alignment inside its cell."""
    def __init__(self, child, alignment):
        self.child, self.alignment = child, alignment


def hbox(*contents, spacing=None, margins=None):
    return Layout("QHBoxLayout", list(contents), spacing=spacing, margins=margins)


def vbox(*contents, spacing=None, margins=None):
    return Layout("QVBoxLayout", list(contents), spacing=spacing, margins=margins)


def hspace(width, size_type="Fixed", height=20):
    return Spacer("Horizontal", width, height, size_type)


def vspace(height, size_type="Fixed", width=20):
    return Spacer("Vertical", width, height, size_type)


# --- Property helpers: each returns (name, xml) ----------------------------

def _size(w, h):
    return f"<size><width>{w}</width><height>{h}</height></size>"


def minimum(w=0, h=0):
    return ("minimumSize", _size(w, h))


def maximum(w=QWIDGETSIZE_MAX, h=QWIDGETSIZE_MAX):
    return ("maximumSize", _size(w, h))


def fixed(w=None, h=None):
    """Equal minimum and maximum in the given directions."""
    return [minimum(w or 0, h or 0),
            maximum(QWIDGETSIZE_MAX if w is None else w, QWIDGETSIZE_MAX if h is None else h)]


def policy(h, v, hstretch=0, vstretch=0):
    return ("sizePolicy",
            f'<sizepolicy hsizetype="{h}" vsizetype="{v}">'
            f"<horstretch>{hstretch}</horstretch><verstretch>{vstretch}</verstretch></sizepolicy>")


def font(points, bold=None):
    xml = f"<pointsize>{points}</pointsize>"
    if bold is not None:
        xml += f"<bold>{'true' if bold else 'false'}</bold>"
    return ("font", f"<font>{xml}</font>")


def _string(text, translatable=True):
    if text == "":
        return '<string notr="true"/>' if not translatable else "<string/>"
    note = "" if translatable else ' notr="true"'
    return f"<string{note}>{escape(text)}</string>"


def text(value):
    return ("text", _string(value))


def sheet(value):
    return ("styleSheet", _string(value, translatable=False))


def alignment(flags):
    return ("alignment", f"<set>{flags}</set>")


def enum(name, value):
    return (name, f"<enum>{value}</enum>")


def number(name, value):
    return (name, f"<number>{value}</number>")


def boolean(name, value):
    return (name, f"<bool>{'true' if value else 'false'}</bool>")


def frame_shape(shape, shadow="Raised"):
    return [enum("frameShape", f"QFrame::{shape}"), enum("frameShadow", f"QFrame::{shadow}")]


LEFT_VCENTER = "Qt::AlignLeading|Qt::AlignLeft|Qt::AlignVCenter"
RIGHT_VCENTER = "Qt::AlignRight|Qt::AlignTrailing|Qt::AlignVCenter"
CENTER = "Qt::AlignCenter"
HCENTER_BOTTOM = "Qt::AlignBottom|Qt::AlignHCenter"


def flat(*parts):
    out = []
    for part in parts:
        if isinstance(part, list):
            out.extend(part)
        elif part is not None:
            out.append(part)
    return out


def label(value, *props, name=None):
    return Widget("QLabel", name, flat(*props, text(value)))


def button(name, value, *props):
    return Widget("QPushButton", name, flat(*props, text(value)))


def frame(shape, layout, *props, name=None):
    return Widget("QFrame", name, flat(*props, frame_shape(shape)), layout=layout)


def combo(name, entries, *props):
    return Widget("QComboBox", name, flat(*props), items=entries)


# --- The left menu column ----------------------------------------------------

def left_menu(model):
    nelo = model == NELO
    if nelo:
        logo = Widget("QWidget", None, layout=hbox(
            Widget("QLabel", None, flat(fixed(h=30), text(""),
                                        ("pixmap", "<pixmap>logos/rsz_korvane_logo_original.png</pixmap>"),
                                        alignment(CENTER))),
            margins=(None, None, 12, None)))
    else:
        logo = Widget("QWidget", None, layout=hbox(
            Widget("QLabel", None, flat(fixed(h=30), text(""),
                                        ("pixmap", "<pixmap>:/img/logos/rsz_korvane_logo_original.png</pixmap>"),
                                        alignment(CENTER))),
            margins=(None, 0, None, 0)))

    version_font = None if nelo else font(9)
    title_block = frame("NoFrame", vbox(
        label("Brisalon", font(10, True), alignment(LEFT_VCENTER)),
        label("Version 1.0", version_font, alignment(LEFT_VCENTER)),
        label("Build No. 032024a", version_font),
        spacing=0 if nelo else 3,
        margins=(15, 0, 11, 0) if nelo else (15, 0, None, 0)))

    status_policy = policy("Fixed", "Preferred") if model == QUOR else policy("Fixed", "Fixed")
    status_row = frame("StyledPanel", hbox(
        label("Status", policy("Minimum", "Minimum") if nelo else None, font(12)),
        Aligned(button("pushButton_Connection_Indicator", "", sheet(INDICATOR_SHEET)), LEFT_VCENTER),
        button("pushButton_Refresh", "", maximum(35, 35), sheet(BUTTON_SHEET)),
        margins=(9, 0, 0, 0)), status_policy)

    if nelo:
        config_btn = button("ConfigurationBtn", "Configuration", policy("Minimum", "Fixed"),
                            fixed(h=40), sheet(""))
        speed_btn = button("pushButton_Mouse_Speed_Settings", "Mouse Speed Settings",
                           minimum(0, 40), maximum(h=45))
        layout_btn = button("TopologyAndDisplayBtn", "Layout", policy("Minimum", "Fixed"), fixed(h=40))
    else:
        config_btn = button("ConfigurationBtn", "Configuration", policy("Minimum", "Expanding"), sheet(""))
        speed_btn = button("pushButton_Mouse_Speed_Settings", "Mouse Speed Settings")
        layout_btn = button("TopologyAndDisplayBtn", "Layout", policy("Minimum", "Expanding"))

    status_block = [status_row, label("", font(12), name="label_current_Ip")]
    if not nelo:
        status_block += [label("", font(12), name="label_name_of_Ketra"), vspace(10)]
    status_block += [config_btn, speed_btn, layout_btn]
    status = frame("NoFrame", vbox(*status_block))

    if nelo:
        port_rows = [frame("NoFrame", vbox(
            label("Select port", policy("Preferred", "Fixed"), maximum(140), font(13), alignment(CENTER),
                  name="label_Select_port"),
            combo("comboBox_SelectPort", [], fixed(150, 40), sheet("background-color: rgb(189,189,189);")),
            spacing=2, margins=(14, 0, 0, 0)))]
        on_off_caption = Widget("QWidget", None, [policy("Fixed", "Fixed")], layout=vbox(
            label("Connection On/Off", policy("Fixed", "Fixed"), font(13), alignment(RIGHT_VCENTER)),
            spacing=0, margins=(10, None, None, None)))
    else:
        port_rows = [
            label("Select port", font(13), alignment(CENTER), name="label_Select_port"),
            Aligned(combo("comboBox_SelectPort", [], minimum(160, 40),
                          sheet("background-color: rgb(189,189,189);")), "Qt::AlignHCenter"),
            vspace(40, "Expanding")]
        on_off_caption = label("Connection On/Off", font(13), alignment(HCENTER_BOTTOM))

    on_off = Widget("QWidget", None, layout=hbox(
        button("pushButton_ON_Connection", "On", policy("Fixed", "Fixed"), fixed(h=40), sheet(BUTTON_SHEET)),
        button("pushButton_OFF_Connection", "Off", policy("Fixed", "Fixed"), fixed(h=40), sheet(BUTTON_SHEET)),
        spacing=0))

    settings_buttons = [
        button("pushButton_Create_Settings_File", "Create Settings File", fixed(h=45), sheet(BUTTON_SHEET)),
        button("pushButton_Load_Settings_File", "Load Settings File", fixed(h=45), sheet(BUTTON_SHEET))]
    if model == VASQ:
        settings_buttons.append(button("pushButton_Admin_Settings", "Admin Settings",
                                       policy("Preferred", "Fixed"), minimum(0, 45), sheet(BUTTON_SHEET)))
    elif model == QUOR:
        settings_buttons.append(button("pushButton_Admin_Settings", "Admin Settings",
                                       maximum(h=45), sheet(BUTTON_SHEET)))
    if not nelo:
        settings_buttons.append(button("pushButton_Connection_Settings", "Connection Settings",
                                       fixed(h=45), sheet(BUTTON_SHEET)))
    settings_block = frame("NoFrame", vbox(*settings_buttons))

    contents = [logo, title_block]
    if not nelo:
        contents.append(vspace(35, "Preferred", width=10))
    contents += [status] + port_rows + [on_off_caption, on_off, settings_block]

    return Widget("QWidget", "leftMenu_2" if model == VASQ else "leftMenu",
                  flat(policy("Expanding", "Expanding"), minimum(200, 0), maximum(200),
                       sheet(BACKGROUND_SHEET)),
                  layout=vbox(*contents, spacing=3,
                              margins=(None, 0, None, 12) if nelo else None))


# --- Page 0: Configuration ---------------------------------------------------

def general_settings_group(model):
    title = label("General Settings", minimum(0, 30), maximum(h=25), font(16, True),
                  sheet(CAPTION_SHEET), alignment(CENTER))
    if model != QUOR:
        return frame("Box", vbox(
            title,
            vspace(30),
            hbox(label("KM Control:", fixed(100, 25), font(13), sheet(CAPTION_SHEET), alignment(LEFT_VCENTER)),
                 combo("comboBox_KM_Control", ["1", "2", "3", "4"], fixed(40, 20), font(13),
                       sheet(WHITE_INPUT_SHEET)),
                 hspace(330),
                 margins=(None, None, None, 7)),
            hbox(label("USB Control:", fixed(105, 25), font(13), sheet(CAPTION_SHEET), alignment(LEFT_VCENTER)),
                 combo("comboBox_USB_Control", ["1", "2", "3", "4"], fixed(40, 20), font(13),
                       sheet(WHITE_INPUT_SHEET)),
                 hspace(350)),
            spacing=7, margins=(11, 11, 11, 11)),
            sheet(GROUP_FRAME_SHEET), number("lineWidth", 2))

    controls = vbox(
        vspace(20, "Expanding"),
        hbox(label("KM Control:", policy("Expanding", "Expanding"), fixed(100, 25), font(12),
                   sheet(CAPTION_SHEET)),
             combo("comboBox_KM_Control", ["1", "2", "3", "4"], fixed(40, 20), font(12),
                   sheet(WHITE_INPUT_SHEET)),
             spacing=0, margins=(1, None, None, None)),
        hbox(label("USB Control:  ", font(12)),
             combo("comboBox_USB_Control", ["1", "2", "3", "4"], fixed(40, 20), font(12),
                   sheet(WHITE_INPUT_SHEET)),
             spacing=0),
        spacing=0, margins=(0, 0, 0, 30))
    channel_boxes = [Widget("QCheckBox", f"checkBox_ch{n}", flat(fixed(w=40), font(12), text(str(n))))
                     for n in range(1, 5)]
    audio = frame("StyledPanel", vbox(
        label("Audio Control", font(12, True), alignment(CENTER)),
        hbox(hspace(40, "Expanding"),
             Widget("QCheckBox", "checkBox_ALL", flat(font(11), text("ALL"))),
             Widget("QCheckBox", "checkBox_FOLLOW", flat(font(11), text("FOLLOW"))),
             hspace(40, "Expanding"),
             spacing=10, margins=(0, 0, 0, 0)),
        frame("NoFrame", hbox(
            label("Channels:", fixed(w=70), font(12), name="label_Channels"),
            *channel_boxes,
            spacing=5, margins=(0, 0, 0, 0)), fixed(w=300), font(12)),
        frame("NoFrame", hbox(
            hspace(40, "Expanding"),
            button("pushButton_AudioSubmit", "Audio Submit", policy("Fixed", "Fixed"), fixed(100, 25),
                   sheet(BUTTON_SHEET)),
            hspace(40, "Expanding"),
            spacing=0, margins=(0, 0, 0, 0)), fixed(h=25)),
        spacing=10, margins=(0, 0, 0, 0)), fixed(h=150))
    row = frame("NoFrame", hbox(controls, frame("StyledPanel", None), audio, margins=(0, 0, 0, 0)),
                sheet(CAPTION_SHEET))
    return frame("Box", vbox(title, row), minimum(480, 0), sheet(GROUP_FRAME_SHEET), number("lineWidth", 2))


def usb_settings_group(model):
    quor, nelo = model == QUOR, model == NELO
    caption = lambda value, *props: label(value, *props, font(13), sheet(CAPTION_SHEET))
    white_combo = lambda name, entries, *props: combo(name, entries, *props, font(13), sheet(WHITE_INPUT_SHEET))

    hotkey = hbox(
        caption("Current Hotkey Trigger:", policy("Fixed", "Fixed"), minimum(170, 0),
                maximum(220 if quor else 250), alignment(LEFT_VCENTER)),
        hspace(10, height=2 if nelo else 20),
        label("", policy("Fixed", "Fixed"), fixed(w=200) if quor else [minimum(150, 0), maximum(200)],
              font(13), sheet(CAPTION_SHEET), name="label_Current_Hotkey_Trigger_Data"),
        hspace(50 if quor else (10 if nelo else 20)))

    mouse_mode = hbox(
        caption("Mouse Mode:", fixed(h=25), alignment(HCENTER_BOTTOM)),
        hspace(20),
        white_combo("comboBox_Select_Display_Mode", ["Absolute Mode", "Relative Mode"],
                    policy("Fixed", "Fixed"), minimum(150, 23), maximum(40, 23)),
        hspace(500))
    active_ports = hbox(
        caption("Active Ports:", alignment(CENTER)),
        hspace(20),
        white_combo("comboBox_Select_active_port", ["Ports 1 and 2", "Ports 1, 2, and 3", "Ports 1, 2, 3, and 4"],
                    fixed(175, 24)),
        hspace(500))
    roll_size = [minimum(60, 23), maximum(60, 20)] if nelo else fixed(60, 23)
    cursor_roll = hbox(
        caption("Cursor Rolling:", fixed(h=25), alignment(CENTER)),
        hspace(20),
        white_combo("comboBox_Enable_or_Disable_Cursor_Roll", ["Off", "On"], roll_size),
        hspace(500))

    y_font = font(9) if model == VASQ else None
    parking = hbox(
        frame("StyledPanel", vbox(caption("Mouse Parking:"), margins=(0, 21, 0, 0)), sheet(PARKING_FRAME_SHEET)),
        hspace(30),
        vbox(label("x-axis", font(12), sheet(CAPTION_SHEET), alignment(CENTER)),
             Widget("QLineEdit", "lineEdit_MouseParking_x", [sheet(PARKING_EDIT_SHEET), alignment(CENTER)])),
        hspace(30),
        vbox(label("y-axis", font(12), sheet(CAPTION_SHEET), alignment(CENTER)),
             Widget("QLineEdit", "lineEdit_MouseParking_y",
                    flat(y_font, sheet(PARKING_EDIT_SHEET), alignment(CENTER)))),
        hspace(40),
        frame("StyledPanel", vbox(
            button("pushButton_Apply_mouse_parking", "Apply", maximum(60, 35), sheet(BUTTON_SHEET)),
            margins=(0, 16, 0, 0)), sheet(PARKING_FRAME_SHEET)),
        margins=(None, None, 30, None))

    props = [sheet(GROUP_FRAME_SHEET)]
    if nelo:
        props = [policy("Fixed", "Fixed"), maximum(h=568)] + props
    if quor:
        props = [minimum(480, 0)] + props
    return frame("StyledPanel", vbox(
        label("USB Settings", font(16, True), sheet(CAPTION_SHEET), alignment(CENTER)),
        vspace(40),
        hotkey,
        vspace(20, "Expanding"),
        mouse_mode,
        vspace(20, "Expanding"),
        active_ports,
        vspace(20, "Expanding"),
        cursor_roll,
        vspace(20, "Expanding"),
        Widget("QFrame", None, flat(maximum(h=2), frame_shape("HLine", "Sunken"))),
        parking,
        vspace(20, "Expanding")), *props)


def configuration_page(model):
    quor, nelo = model == QUOR, model == NELO
    beep = lambda name, value: button(name, value, policy("Fixed", "Fixed"), minimum(0, 40), maximum(65, 40),
                                      sheet(BUTTON_SHEET))
    resets = frame("NoFrame", hbox(
        button("pushButton_Factory_Reset", " Factory Reset", maximum(h=45), sheet(BUTTON_SHEET)),
        button("pushButton_Soft_Reset", "Soft Reset", maximum(h=45), sheet(BUTTON_SHEET)),
        Widget("QWidget", None, layout=hbox(beep("pushButton_ON_Beep", "Beep On"),
                                            beep("pushButton_OFF_Beep", "Beep Off"),
                                            spacing=0, margins=(15, None, None, None))),
        margins=(31, 0, 14, 0) if quor else (20, 0, 20, 0)))

    settings_column = frame("NoFrame", vbox(
        general_settings_group(model), usb_settings_group(model), resets,
        spacing=10, margins=(7, 25, 35, None) if quor else (35, 23, 35, None)),
        policy("Expanding", "Expanding"), maximum(502), sheet(BACKGROUND_SHEET))

    terminal = Widget("QTextEdit", "textEdit_Main_Terminal", flat(
        policy("Expanding", "Expanding") if nelo else None,
        minimum(0, 220), maximum(h=600), font(12 if nelo else 11), sheet(TERMINAL_SHEET),
        enum("verticalScrollBarPolicy", "Qt::ScrollBarAlwaysOff"),
        enum("horizontalScrollBarPolicy", "Qt::ScrollBarAlwaysOff"),
        boolean("readOnly", True)))
    terminal_area = frame("NoFrame", vbox(
        vspace(3),
        Widget("QWidget", None, layout=vbox(terminal, vspace(250))),
        margins=(None, None, 9, None) if quor else None), policy("Expanding", "Expanding"))

    return Widget("QWidget", "page_1", [policy("Fixed", "Fixed")], native=False, layout=hbox(
        settings_column,
        Widget("QFrame", None, flat(policy("Fixed", "Preferred"), frame_shape("VLine", "Sunken"))),
        terminal_area))


# --- Page 1: Mouse Speed Settings --------------------------------------------

def mouse_speed_page(model):
    quor, nelo = model == QUOR, model == NELO
    suffix = "_2" if quor else ""
    invisible_caption = sheet("color: rgb(0, 0, 0);\n" + INVISIBLE_BORDER)
    entry = lambda name, *props: Widget("QLineEdit", name, flat(
        *props, minimum(0, 40), font(11), sheet(GRAY_INPUT_SHEET + "\n" + INVISIBLE_BORDER), alignment(CENTER)))
    column = lambda *contents, margins=None: frame("StyledPanel", vbox(*contents, margins=margins))

    entries = frame("StyledPanel", hbox(
        column(label("№", font(14), sheet(BLACK_TEXT_SHEET), alignment(CENTER)),
               combo("comboBox_number_of_setting", ["C1", "C2", "C3", "C4"], policy("Fixed", "Fixed"),
                     minimum(58, 30), font(13), sheet(GRAY_INPUT_SHEET + "\n border-radius: 0px;")),
               margins=(None, 12, None, 9) if quor else (None, 11, None, 10)),
        column(label("NAME", font(12), sheet(BLACK_TEXT_SHEET), alignment(CENTER)),
               entry("lineEdit_Mouse_Movement_Name" + suffix, policy("Fixed", "Fixed"))),
        column(label("X", font(12), invisible_caption, alignment(CENTER)),
               entry("lineEdit_Mouse_Movement_X" + suffix, policy("Fixed", "Fixed"))),
        column(label("Y", font(12), invisible_caption, alignment(CENTER)),
               entry("lineEdit_Mouse_Movement_Y" + suffix)),
        column(button("pushButton_Submit_Custom_Mouse_Movement_Settings" + suffix, "Submit",
                      policy("Fixed", "Fixed"), maximum(h=40), sheet(BUTTON_SHEET)),
               margins=(11, 28 if nelo else 36, None, 2))),
        sheet(INVISIBLE_BORDER))

    group = frame("StyledPanel", vbox(
        vspace(35),
        frame("StyledPanel", vbox(label("Custom Mouse Movement Settings", font(16), sheet(BLACK_TEXT_SHEET),
                                        alignment(CENTER)))),
        label("Mouse Speed Range is between 1-500", maximum(h=22 if nelo else 23), font(11), sheet(HINT_SHEET),
              alignment(CENTER)),
        entries,
        spacing=0),
        sheet(" border: 2px solid rgb(77, 156, 238);\n" + INVISIBLE_BORDER + "\n border-radius: 13px;"))

    def resolution(n):
        props = [minimum(60, 50), sheet(GRAY_INPUT_SHEET)]
        if nelo:
            return combo(f"comboBox_mouse_movement_resolution_setting_{n}", RESOLUTIONS, *props)
        if n == 1:
            return Aligned(combo("comboBox_mouse_movement_resolution_setting_1", RESOLUTIONS,
                                 policy("Minimum", "Fixed"), *props), RIGHT_VCENTER)
        if n == 4:
            return Aligned(combo("comboBox_mouse_movement_resolution_setting_4", RESOLUTIONS,
                                 props[0], maximum(h=100), props[1]), LEFT_VCENTER)
        return Aligned(combo(f"comboBox_mouse_movement_resolution_setting_{n}", RESOLUTIONS, *props),
                       "Qt::AlignHCenter")

    block = frame("NoFrame", vbox(
        label("Mouse Movement Resolution Settings", font(16), sheet(BLACK_TEXT_SHEET), alignment(CENTER)),
        frame("StyledPanel", hbox(*[Aligned(label(str(n), font(18, True), sheet(BLACK_TEXT_SHEET)), HCENTER_BOTTOM)
                                    for n in range(1, 5)])),
        hbox(*[resolution(n) for n in range(1, 5)], spacing=7)))
    resolution_row = frame("NoFrame", hbox(
        hspace(40 if nelo else 328, "Expanding"), block, hspace(40 if nelo else 327, "Expanding"), spacing=7))

    underline = "border-bottom: 4px solid  rgb(77, 156, 238);" if nelo else \
        "border-bottom: 4px solid rgb(77, 156, 238);"
    header_caption = lambda value: Aligned(
        label(value, font(15), sheet("border-bottom: 2px solid rgba(255, 255, 255, 0);")), "Qt::AlignHCenter")
    header = frame("NoFrame", hbox(header_caption("X"), header_caption("Y   "), header_caption("NAME"),
                                   margins=(56, None, 36, None)), sheet(underline))
    row_names = frame("NoFrame", vbox(
        *[label(f"C{n}", maximum(32), font(15), sheet("border-right: 2px solid rgba(255, 255, 255, 0);"))
          for n in range(1, 5)],
        margins=(None, 11, None, None)), maximum(58), sheet("border-right: 4px solid rgb(77, 156, 238);"))
    values = frame("StyledPanel", vbox(
        *[Aligned(label("", font(15), name=f"label_Custom_{n}"), "Qt::AlignLeft") for n in range(1, 5)],
        margins=(11, None, 0, None)))
    table = frame("NoFrame", hbox(frame("NoFrame", vbox(
        header,
        frame("NoFrame", hbox(row_names, values, spacing=0, margins=(None, 0, None, None))),
        spacing=0, margins=(354, None, 356, None)))))

    return Widget("QWidget", "page_2", native=False, layout=vbox(
        Widget("QWidget", None, layout=hbox(hspace(40, "Expanding"), group, hspace(40, "Expanding"))),
        resolution_row,
        table,
        vspace(10),
        spacing=0))


# --- Page 2: Layout ------------------------------------------------------------

def layout_page():
    table = Widget("QTableWidget", "tableWidget", [sheet(LAYOUT_TABLE_SHEET),
                                                   number("rowCount", 4), number("columnCount", 4)],
                   attributes=[boolean("horizontalHeaderVisible", False),
                               boolean("horizontalHeaderCascadingSectionResizes", True),
                               boolean("horizontalHeaderHighlightSections", True),
                               boolean("verticalHeaderVisible", False)])
    return Widget("QWidget", "page_4", native=False, layout=vbox(
        frame("StyledPanel", vbox(
            label("Layout", font(20, True), alignment(CENTER)),
            label("Edit the layout to create the KM topology alignment.", font(12), sheet(HINT_SHEET),
                  alignment(CENTER)),
            margins=(0, 0, 0, 0))),
        vbox(table,
             frame("StyledPanel", hbox(hspace(513, "Expanding"),
                                       button("pushButtonSubmit", "Submit", sheet(BUTTON_SHEET)),
                                       hspace(513, "Expanding"))))))


# --- The window ------------------------------------------------------------------

FORMS = {
    NELO: ("Dralo_Pellamar_NELO_UI", "dralo_pellamar_nelo_ui.ui", 917, 2),
    VASQ: ("Dralo_Pellamar_UI", "dralo_pellamar_ui.ui", 927, 0),
    QUOR: ("Dralo_Pellamar_QUOR_UI", "dralo_pellamar_quor_ui.ui", 963, 0),
}


def main_window(model):
    top_name, _, height, page = FORMS[model]
    stacked = Widget("QStackedWidget", "stackedWidget",
                     flat(policy("Preferred", "Preferred", 50, 50), enum("frameShape", "QFrame::NoFrame"),
                          number("currentIndex", page)),
                     pages=[configuration_page(model), mouse_speed_page(model), layout_page()])
    central = Widget("QWidget", "centralwidget", [sheet(BACKGROUND_SHEET)], native=False,
                     layout=hbox(left_menu(model), stacked))
    window = Widget("QMainWindow", top_name, [
        ("geometry", f"<rect><x>0</x><y>0</y><width>1423</width><height>{height}</height></rect>"),
        policy("Expanding", "Expanding"),
        ("windowTitle", _string(" Brisalon")),
        sheet(WINDOW_SHEET)])
    return window, central


# --- Writing ---------------------------------------------------------------------

class Writer:
    BASES = {"QLabel": "label", "QFrame": "frame", "QWidget": "widget", "QPushButton": "pushButton",
             "QHBoxLayout": "horizontalLayout", "QVBoxLayout": "verticalLayout"}

    def __init__(self, taken):
        self.lines = []
        self.counts = defaultdict(int)
        self.taken = set(taken)

    def fresh(self, base):
        while True:
            self.counts[base] += 1
            n = self.counts[base]
            name = base if n == 1 else f"{base}_{n}"
            if name not in self.taken:
                self.taken.add(name)
                return name

    def out(self, depth, line):
        self.lines.append(" " * depth + line)

    def prop(self, depth, name, xml, stdset=True):
        extra = "" if stdset else ' stdset="0"'
        self.out(depth, f'<property name="{name}"{extra}>')
        self.out(depth + 1, xml)
        self.out(depth, "</property>")

    def widget(self, w, depth):
        name = w.name or self.fresh(self.BASES.get(w.cls, "widget"))
        native = ' native="true"' if w.native else ""
        self.out(depth, f'<widget class="{w.cls}" name="{name}"{native}>')
        for prop_name, xml in w.props:
            self.prop(depth + 1, prop_name, xml)
        for attr_name, xml in w.attributes:
            self.out(depth + 1, f'<attribute name="{attr_name}">')
            self.out(depth + 2, xml)
            self.out(depth + 1, "</attribute>")
        for entry in w.items:
            self.out(depth + 1, "<item>")
            self.prop(depth + 2, "text", _string(entry))
            self.out(depth + 1, "</item>")
        if w.layout is not None:
            self.layout(w.layout, depth + 1)
        for page in w.pages:
            self.widget(page, depth + 1)
        self.out(depth, "</widget>")

    def layout(self, lay, depth):
        name = lay.name or self.fresh(self.BASES[lay.cls])
        self.out(depth, f'<layout class="{lay.cls}" name="{name}">')
        if lay.spacing is not None:
            self.prop(depth + 1, "spacing", f"<number>{lay.spacing}</number>")
        for side, margin in zip(("left", "top", "right", "bottom"), lay.margins):
            if margin is not None:
                self.prop(depth + 1, f"{side}Margin", f"<number>{margin}</number>")
        for content in lay.contents:
            align = ""
            if isinstance(content, Aligned):
                align = f' alignment="{content.alignment}"'
                content = content.child
            self.out(depth + 1, f"<item{align}>")
            if isinstance(content, Widget):
                self.widget(content, depth + 2)
            elif isinstance(content, Layout):
                self.layout(content, depth + 2)
            else:
                self.spacer(content, depth + 2)
            self.out(depth + 1, "</item>")
        self.out(depth, "</layout>")

    def spacer(self, s, depth):
        name = s.name or self.fresh(s.orientation.lower() + "Spacer")
        self.out(depth, f'<spacer name="{name}">')
        self.prop(depth + 1, "orientation", f"<enum>Qt::{s.orientation}</enum>")
        self.prop(depth + 1, "sizeType", f"<enum>QSizePolicy::{s.size_type}</enum>")
        self.prop(depth + 1, "sizeHint", _size(s.width, s.height), stdset=False)
        self.out(depth, "</spacer>")


def explicit_names(node, names):
    if isinstance(node, Aligned):
        explicit_names(node.child, names)
    elif isinstance(node, Widget):
        if node.name:
            if node.name in names:
                raise SystemExit(f"duplicate object name {node.name}")
            names.add(node.name)
        if node.layout:
            explicit_names(node.layout, names)
        for page in node.pages:
            explicit_names(page, names)
    elif isinstance(node, Layout):
        for content in node.contents:
            explicit_names(content, names)
    return names


def render(model):
    window, central = main_window(model)
    top_name = window.name
    writer = Writer(explicit_names(central, {top_name}))
    writer.out(0, '<?xml version="1.0" encoding="UTF-8"?>')
    writer.out(0, '<ui version="4.0">')
    writer.out(1, f"<class>{top_name}</class>")
    writer.out(1, f'<widget class="QMainWindow" name="{top_name}">')
    for prop_name, xml in window.props:
        writer.prop(2, prop_name, xml)
    writer.widget(central, 2)
    writer.out(1, "</widget>")
    # The images are compiled in by CMake, not through a .qrc file.
    writer.out(1, "<resources/>")
    writer.out(0, "</ui>")
    return "\n".join(writer.lines) + "\n"


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "forms")
    for model, (_, file_name, _, _) in FORMS.items():
        with open(os.path.join(folder, file_name), "w", encoding="utf-8") as out:
            out.write(render(model))


if __name__ == "__main__":
    main()
