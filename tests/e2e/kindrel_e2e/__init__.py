"""The end-to-end harness: the real program driven under a private X server
as a user meets it, one module a concern. The names the tests take are
gathered here, so that a test says `from kindrel_e2e import Kindrel, Xvfb`."""

from .build import run_tool, sanitized, tool_path, use_program
from .checks import check, fail, until, wait_for
from .driver import (Kindrel, held_repeating, in_the_fire, leave_title_and_setup, open_files,
                     program_folder, status_kb)
from .folders import discard, temporary_folder
from .geometry import (block_centre, cell_start, fit, mode_size, picture_box,
                       window_size)
from .listing import DATA_FILES, Row, tables
from .pictures import (Image, palette_colours, parse_xwd, pcx_colours, read_picture,
                       screen_rgb)
from .screen import (GREY, alert_shown, cells_of, cells_shot, dialog_shown, exit_face, font_glyphs,
                     read_text, screen_shows, screenshot, setup_dialog_up, shown_name, wait_screen)
from .selector import (FAILED, QUESTION, WHITE, Session, check_pick_replaces, folder_files,
                       pick_in_selector)
from .servers import (Xvfb, bind_keys, bind_two_letters, end_window_manager, hold, run_xdotool,
                      tmux, window_manager, xdotool)
from .shared import in_own_namespace, segments, shares_image
from .threads import Clones

__all__ = [
    "Clones", "DATA_FILES", "FAILED", "GREY", "Image", "Kindrel", "QUESTION", "Row", "Session",
    "WHITE", "Xvfb", "alert_shown", "bind_keys", "bind_two_letters", "block_centre", "cell_start",
    "cells_of", "cells_shot", "check", "check_pick_replaces", "dialog_shown", "discard",
    "end_window_manager", "exit_face", "fail", "fit", "folder_files", "font_glyphs",
    "held_repeating", "hold", "in_own_namespace", "in_the_fire", "leave_title_and_setup",
    "mode_size", "open_files", "palette_colours", "parse_xwd", "pcx_colours", "pick_in_selector",
    "picture_box", "program_folder", "read_picture", "read_text", "run_tool", "run_xdotool",
    "sanitized", "screen_rgb", "screen_shows", "screenshot", "segments", "setup_dialog_up",
    "shares_image", "shown_name", "status_kb", "tables", "temporary_folder", "tmux", "tool_path",
    "until", "use_program", "wait_for", "wait_screen", "window_manager", "window_size", "xdotool",
]
