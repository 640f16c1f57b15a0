#!/usr/bin/env python3
"""Writes resources/Vantorell.nfo, the example NFO file shipped with the viewer.

The text is composed here in Unicode and stored as CP437 bytes with CR LF line ends, at most
80 columns wide, as NFO files are. Run from the source root: tools/make_example_nfo.py
"""
import sys

WIDTH = 78  # inside width of the frames; 80 columns with the frame lines

# The logo's letters as pixel art, 7 x 8; each text row holds two pixel rows in half blocks.
LETTERS = {
    "V": ["##...##", "##...##", "##...##", "##...##", ".##.##.", ".##.##.", "..###..", "...#..."],
    "A": ["..###..", ".##.##.", "##...##", "##...##", "#######", "##...##", "##...##", "##...##"],
    "N": ["##...##", "###..##", "####.##", "##.####", "##..###", "##...##", "##...##", "##...##"],
    "T": ["#######", "#######", "..###..", "..###..", "..###..", "..###..", "..###..", "..###.."],
    "O": [".#####.", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", ".#####."],
    "R": ["######.", "##...##", "##...##", "######.", "##.##..", "##..##.", "##...##", "##...##"],
    "E": ["#######", "##.....", "##.....", "######.", "##.....", "##.....", "##.....", "#######"],
    "L": ["##.....", "##.....", "##.....", "##.....", "##.....", "##.....", "##.....", "#######"],
}
HALF = {(False, False): " ", (True, False): "▀", (False, True): "▄", (True, True): "█"}


def logo(word):
    rows = ["." .join(LETTERS[c][r] for c in word) for r in range(8)]
    return ["".join(HALF[(rows[r][x] == "#", rows[r + 1][x] == "#")] for x in range(len(rows[r])))
            for r in range(0, 8, 2)]


def framed(lines, left="║", right="║"):
    return [left + line.ljust(WIDTH)[:WIDTH] + right for line in lines]


def centred(text):
    return text.center(WIDTH).rstrip()


def section(title, body):
    """A single-line box with its title in the top edge."""
    inner = WIDTH - 4
    top = "  ┌─┤ " + title + " ├" + "─" * (inner - len(title) - 5) + "┐"
    out = [top]
    for line in body:
        if len(line) > inner - 2:
            sys.exit(f"{title}: {line!r} is wider than {inner - 2} columns")
        out.append("  │ " + line.ljust(inner - 2) + " │")
    out.append("  └" + "─" * inner + "┘")
    return out


def build():
    out = []
    out.append("╔" + "═" * WIDTH + "╗")
    out += framed([""])
    out += framed(["    " + row for row in logo("VANTORELL")])
    out += framed([""])
    out += framed([centred("n f o   v i e w e r   ·   x m   p l a y e r")])
    out.append("╚" + "═" * 36 + "╤" + "═" * 4 + "╤" + "═" * 36 + "╝")
    out.append(" " * 37 + "│" + "░▒▓█" + "│")
    out.append("  ░░▒▒▓▓██" + "▀" * 27 + "└────┘" + "▀" * 27 + "██▓▓▒▒░░")
    out.append("")
    out += section("ABOUT", [
        "Vantorell shows a release information file - an NFO: plain text in the",
        "DOS code page 437, drawn with box lines, shades and blocks - in a small",
        "window of its own. The text scrolls slowly up until it has left the",
        "view, then down again, without end.",
        "",
        "While you read, the built-in XM replayer plays a FastTracker 2 module:",
        "32 channels, linear interpolation, volume ramps, volume and panning",
        "envelopes, auto-vibrato and the whole XM effect set, mixed in floating",
        "point and played at 48 kHz, 16-bit stereo.",
    ])
    out.append("")
    out += section("KEYS", [
        "  +            scroll faster      (keypad or main keyboard)",
        "  -            scroll slower      (5 to 50 ms a pixel)",
        "  P            pause / resume the scrolling",
        "  X            exit",
        "  left mouse   hold the button and drag to move the window",
    ])
    out.append("")
    out += section("USAGE", [
        "vantorell [FILE]",
        "    shows FILE, or Vantorell.nfo from the current directory when FILE",
        "    is left out, with the built-in tune.",
        "",
        "vantorell --music MODULE.xm [FILE]",
        "    the same, playing MODULE.xm in place of the built-in tune.",
        "",
        "vantorell-play MODULE.xm",
        "    plays a module in the terminal; --help lists its other modes.",
    ])
    out.append("")
    out += section("NFO FILES", [
        "Any NFO file will do: the bytes are drawn as they are, one 7 x 13 cell",
        "each, lines end at CR LF, and lines wider than the window are cut, never",
        "wrapped. Tabs are not expanded. The text starts below the view and",
        "rises into it; when it has gone, it comes back down.",
    ])
    out.append("")
    out += section("CHARACTERS", [
        "shades   ░░░░░░ ▒▒▒▒▒▒ ▓▓▓▓▓▓ ██████   halves  ▀▀▀▀ ▄▄▄▄ ▌▌▌▌ ▐▐▐▐",
        "single   ┌──┬──┐  double ╔══╦══╗  mixed ╒══╤══╕ ╓──╥──╖",
        "         │  │  │         ║  ║  ║        │  │  │ ║  ║  ║",
        "         ├──┼──┤         ╠══╬══╣        ╞══╪══╡ ╟──╫──╢",
        "         └──┴──┘         ╚══╩══╝        ╘══╧══╛ ╙──╨──╜",
        "letters  ABCDEFGHIJKLMNOPQRSTUVWXYZ  abcdefghijklmnopqrstuvwxyz",
        "digits   0123456789",
        "symbols  !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~  ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ",
        "         ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»  αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■",
    ])
    out.append("")
    out.append("  " + "▄" * 76)
    out.append("  █" + "  the text font is a 7 x 13 CP437 cell font built into the program".ljust(74) + "█")
    out.append("  █" + "  its letters come from the public-domain X11 misc-fixed 7x13 font".ljust(74) + "█")
    out.append("  " + "▀" * 76)
    out.append("")
    out.append(centred("─────────────────── end of file ───────────────────"))
    return out


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "resources/Vantorell.nfo"
    lines = build()
    for number, line in enumerate(lines, 1):
        if len(line) > 80:
            sys.exit(f"line {number} is {len(line)} columns wide: {line!r}")
    data = "\r\n".join(lines).encode("cp437") + b"\r\n"
    with open(path, "wb") as out:
        out.write(data)
    print(f"{path}: {len(lines)} lines, {len(data)} bytes")


if __name__ == "__main__":
    main()
