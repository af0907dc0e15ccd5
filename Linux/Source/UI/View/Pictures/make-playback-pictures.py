#!/usr/bin/env python3
"""Draws the pictures of the playback slider and the volume control as PNG
files in this folder, with the drawing helpers of make-pictures.py.

The tracks are 168 by 14 points: the views draw them at x = 62, so that the
knob's centre runs from x = 83 to x = 209 over the track's groove. Run it
again after a change: python3 make-playback-pictures.py
"""
import importlib.util
import os

FOLDER = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("pictures", os.path.join(FOLDER, "make-pictures.py"))
pictures = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(pictures)
Canvas, rounded_rect, rect, polygon, union, circle = (pictures.Canvas, pictures.rounded_rect, pictures.rect,
                                                      pictures.polygon, pictures.union, pictures.circle)

TRACK_W, TRACK_H = 168, 14
# The groove spans the knob centre's travel (83 to 209 in the view), that is
# 21 to 147 in the track picture.
GROOVE_X0, GROOVE_X1 = 21 - 3, 147 + 3


def track(volume):
    c = Canvas(TRACK_W, TRACK_H)
    c.fill(rounded_rect(GROOVE_X0, 5, GROOVE_X1, 9, 2), (20, 20, 20))
    c.fill_gradient(rounded_rect(GROOVE_X0 + 0.7, 5.7, GROOVE_X1 - 0.7, 8.3, 1.5), (70, 70, 70), (110, 110, 110))
    if volume:
        # A ramp over the groove, and a tick at 0 dB (ratio 0.76).
        c.fill(polygon([(GROOVE_X0 + 2, 12.5), (GROOVE_X1 - 2, 12.5), (GROOVE_X1 - 2, 10.2)]), (150, 150, 150))
        x0db = 21 + 0.76 * 126
        c.fill(rect(x0db - 0.5, 1, x0db + 0.5, 4), (200, 200, 200))
    return c


def tab(active):
    c = Canvas(12, TRACK_H)
    border = (40, 40, 40) if active else (90, 90, 90)
    top, bottom = ((250, 250, 250), (185, 185, 185)) if active else ((150, 150, 150), (120, 120, 120))
    c.fill(polygon([(0.5, 0.5), (11.5, 0.5), (11.5, 9), (6, 13.5), (0.5, 9)]), border)
    c.fill_gradient(polygon([(1.5, 1.5), (10.5, 1.5), (10.5, 8.6), (6, 12.2), (1.5, 8.6)]), top, bottom)
    return c


def knob(mute):
    c = Canvas(10, TRACK_H)
    c.fill(circle(5, 7, 4.8), (40, 40, 40))
    if mute:
        c.fill_gradient(circle(5, 7, 3.9), (220, 120, 120), (170, 60, 60))
        c.fill(rect(2.5, 6.3, 7.5, 7.7), (255, 255, 255))
    else:
        c.fill_gradient(circle(5, 7, 3.9), (250, 250, 250), (180, 180, 180))
    return c


def main():
    made = {
        "PlayControlBG": track(False),
        "PlayControlTabActive": tab(True),
        "PlayControlTabInactive": tab(False),
        "VolumeControlBG": track(True),
        "VolumeControlKnob": knob(False),
        "VolumeControlKnobMute": knob(True),
    }
    for name, canvas in sorted(made.items()):
        canvas.png(os.path.join(FOLDER, name + ".png"))
        print(name)


if __name__ == "__main__":
    main()
