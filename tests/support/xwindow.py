#!/usr/bin/env python3
"""Small X11 client for the window tests and measurements, standard library only.

xdotool types and clicks; what it cannot do is read a window's pixels without
ImageMagick, or ask a window to close the way a window manager's close button
does (its windowclose destroys the window instead). Both go through libX11
here, by ctypes.

  xwindow.py shot WINDOW OUT.ppm       the window's pixels as a binary PPM
  xwindow.py close WINDOW              send WM_DELETE_WINDOW, as a close button does
  xwindow.py geometry WINDOW           prints "WIDTH HEIGHT"
  xwindow.py transients WINDOW         prints the top-level windows that belong
                                       to WINDOW as its dialogs (a message box)

As a module (bench/peers/measure_window.py) it also finds windows by title,
presses keys (or holds them, under the server's own autorepeat) and moves
the pointer through the XTEST extension, timed from this process.
"""
import ctypes
import ctypes.util
import sys

_CLIENT_MESSAGE = 33
_Z_PIXMAP = 2
_ALL_PLANES = ctypes.c_ulong(~0 & 0xFFFFFFFFFFFFFFFF)


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, enough to read a ZPixmap.
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
        ("red_mask", ctypes.c_ulong),
        ("green_mask", ctypes.c_ulong),
        ("blue_mask", ctypes.c_ulong),
    ]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class Display:
    def __init__(self):
        path = ctypes.util.find_library("X11") or "libX11.so.6"
        self.x = ctypes.CDLL(path)
        x = self.x
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                   ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint),
                                   ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XSetErrorHandler.argtypes = [ctypes.c_void_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        x.XGetTransientForHint.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)]
        x.XStringToKeysym.restype = ctypes.c_ulong
        x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        self.display = x.XOpenDisplay(None)
        if not self.display:
            sys.exit("xwindow: cannot open the display")
        # A window that went away between the search and the request must not
        # kill this process with Xlib's default handler.
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self.errors = 0

        def on_error(_display, _event):
            self.errors += 1
            return 0

        self._handler = handler_type(on_error)
        x.XSetErrorHandler(ctypes.cast(self._handler, ctypes.c_void_p))

    def geometry(self, window):
        root = ctypes.c_ulong()
        px, py = ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        if not self.x.XGetGeometry(self.display, window, ctypes.byref(root), ctypes.byref(px), ctypes.byref(py),
                                   ctypes.byref(width), ctypes.byref(height), ctypes.byref(border),
                                   ctypes.byref(depth)):
            return None
        return width.value, height.value

    def pixels(self, window, left=0, top=0, width=None, height=None):
        """RGB bytes of a rectangle of the window, row after row, or None while
        the window cannot be read (not mapped yet, or gone)."""
        if width is None or height is None:
            size = self.geometry(window)
            if size is None:
                return None
            width, height = size
        image = self.x.XGetImage(self.display, window, left, top, width, height, _ALL_PLANES, _Z_PIXMAP)
        if not image:
            return None
        ximage = image.contents
        if ximage.bits_per_pixel != 32:
            sys.exit("xwindow: expected a 24-bit screen (Xvfb -screen 0 WxHx24)")
        stride = ximage.bytes_per_line
        raw = ctypes.string_at(ximage.data, stride * height)
        self.x.XFree(ximage.data)
        self.x.XFree(image)
        out = bytearray(width * height * 3)
        for row in range(height):
            line = raw[row * stride:row * stride + width * 4]
            # Little-endian 0x00RRGGBB words: bytes B, G, R, unused.
            out[row * width * 3:(row + 1) * width * 3:3] = line[2::4]
            out[row * width * 3 + 1:(row + 1) * width * 3:3] = line[1::4]
            out[row * width * 3 + 2:(row + 1) * width * 3:3] = line[0::4]
        return width, height, bytes(out)

    def top_level(self):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.display, self.x.XDefaultRootWindow(self.display), ctypes.byref(root),
                                 ctypes.byref(parent), ctypes.byref(children), ctypes.byref(count)):
            return []
        windows = [children[i] for i in range(count.value)]
        if count.value:
            self.x.XFree(children)
        return windows

    def find(self, title):
        """The top-level windows whose name is exactly `title` (or, given a
        function, whose name it accepts)."""
        accepts = title if callable(title) else (lambda name: name == title)
        found = []
        for window in self.top_level():
            name = ctypes.c_char_p()
            if self.x.XFetchName(self.display, window, ctypes.byref(name)) and name.value is not None:
                if accepts(name.value.decode("latin-1")):
                    found.append(window)
                self.x.XFree(name)
        return found

    def _xtest(self):
        if not hasattr(self, "xtst"):
            self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
            self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
            self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                       ctypes.c_ulong]
            self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
            self.x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                                     ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]
        return self.xtst

    def origin(self, window):
        """Where the window's top-left corner is on the screen."""
        self._xtest()
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.x.XTranslateCoordinates(self.display, window, self.x.XDefaultRootWindow(self.display), 0, 0,
                                     ctypes.byref(x), ctypes.byref(y), ctypes.byref(child))
        return x.value, y.value

    def move(self, screen_x, screen_y):
        """Moves the pointer through XTEST to a point of the screen."""
        self._xtest().XTestFakeMotionEvent(self.display, 0, screen_x, screen_y, 0)
        self.x.XFlush(self.display)

    def button(self, number, down):
        self._xtest().XTestFakeButtonEvent(self.display, number, 1 if down else 0, 0)
        self.x.XFlush(self.display)

    def transients(self, owner):
        """Top-level windows marked as transient for `owner`: its dialogs.
        SDL names its message box in UTF-8 only, which a search by name
        (XFetchName, xdotool) does not see."""
        found = []
        for window in self.top_level():
            target = ctypes.c_ulong()
            if self.x.XGetTransientForHint(self.display, window, ctypes.byref(target)) and target.value == owner:
                found.append(window)
        return found

    def focus(self, window):
        self.x.XSetInputFocus(self.display, window, 1, 0)  # RevertToPointerRoot, CurrentTime
        self.x.XSync(self.display, 0)

    def _keycode(self, keysym_name):
        self._xtest()
        return self.x.XKeysymToKeycode(self.display, self.x.XStringToKeysym(keysym_name.encode()))

    def key(self, keysym_name):
        """Presses and releases one key through XTEST."""
        code = self._keycode(keysym_name)
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x.XFlush(self.display)

    def key_down(self, keysym_name, down=True):
        """Presses (or releases) one key through XTEST, as `xdotool keydown`
        does: held, the server repeats it at its autorepeat rate."""
        code = self._keycode(keysym_name)
        self.xtst.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        self.x.XFlush(self.display)

    def set_autorepeat(self, delay_ms, per_second):
        """The server's autorepeat for every keyboard: the first repeat after
        `delay_ms`, then `per_second` a second (XKB, as `xset r rate` sets it)."""
        self.x.XkbSetAutoRepeatRate.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint]
        use_core_keyboard = 0x100
        if not self.x.XkbSetAutoRepeatRate(self.display, use_core_keyboard, delay_ms, 1000 // per_second):
            sys.exit("xwindow: the server's autorepeat rate cannot be set")
        self.x.XSync(self.display, 0)

    def close(self, window):
        event = XEvent()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = self.x.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = self.x.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        self.x.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        self.x.XSync(self.display, 0)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    command, window = argv[1], int(argv[2], 0)
    display = Display()
    if command == "shot" and len(argv) == 4:
        picture = display.pixels(window)
        if picture is None:
            sys.exit("xwindow: the window's pixels cannot be read")
        width, height, rgb = picture
        with open(argv[3], "wb") as out:
            out.write(b"P6\n%d %d\n255\n" % (width, height))
            out.write(rgb)
    elif command == "close":
        display.close(window)
    elif command == "transients":
        for dialog in display.transients(window):
            print(dialog)
    elif command == "geometry":
        size = display.geometry(window)
        if size is None:
            sys.exit("xwindow: no such window")
        print(*size)
    else:
        sys.exit(__doc__)
    return 1 if display.errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
