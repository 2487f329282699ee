#!/usr/bin/python3
"""Writes the switch, text and number pages under demo/site/ads/.

The shell reads these pages as raw GBK text: each file holds exactly the
encoded value, with no newline, no byte order mark and no HTML around it.
A switch is "开" (on) or "关" (off). The addresses are absolute, as the shell
needs them: a web server other than the demo server would send a placeholder
such as {{BASE}} unchanged. They name the demo server's default address; for
another port, set them with veloro-pages (see demo/README.md).

To change what the shell does, edit a value below and run:
    /usr/bin/python3 demo/make_ads.py
"""

import os

SITE = "http://127.0.0.1:8731/"
ON = "开"
OFF = "关"

PAGES = {
    # Start-up mode: "关" runs the shell in server mode, steered by these pages.
    "ksqd": OFF,

    # Program name in Simplified Chinese, Traditional Chinese, English.
    "namejt": "维洛影音",
    "nameft": "維洛影音",
    "nameyy": "Veloro",

    # The two custom columns of the main window and their addresses.
    "zdylm1": ON,
    "zdylm2": ON,
    "zdylm1dz": SITE + "games/index.html",
    "zdylm2dz": SITE + "featured/index.html",

    # Forced update: the general switch, and the switch for version 1.0.1303.21.
    "qzsj": OFF,
    "1.0.1303.21": OFF,

    # Backdrop advertisement (ads/beitou.html) and its time value.
    "btkg": ON,
    "btsj": "300",

    # The four text advertisements: switch, caption, address.
    "wz1kg": ON,
    "wz2kg": ON,
    "wz3kg": ON,
    "wz4kg": ON,
    "ads1rn": "新片速递：本周热映大片抢先看",
    "ads2rn": "会员特惠：首月仅需九元",
    "ads3rn": "体育直播：精彩赛事不停播",
    "ads4rn": "经典重温：怀旧老片免费看",
    "ads1dz": SITE + "promo/1.html",
    "ads2dz": SITE + "promo/2.html",
    "ads3dz": SITE + "promo/3.html",
    "ads4dz": SITE + "promo/4.html",

    # Side pop-up (ads/youtan.html) and exit pop-up (ads/tuitan.html) advertisements.
    "ytkg": ON,
    "ttkg": ON,

    # Forced program language: the switch, and the language number.
    "rjyyqz": OFF,
    "rjyy": "1",

    # Support contact, current version, version to update to.
    "kefuqq": "10001",
    "bb": "1.0.1303.21",
    "sjbb": "1.0.1301.20",

    # About-the-software text: Simplified Chinese, Traditional Chinese, English.
    "gyrjjt": "Veloro网络影音是一款集在线点播、电视直播与应用中心于一体的桌面影音软件。"
              "界面简洁，播放流畅，让您随时随地畅享海量高清影视内容。",
    "gyrjft": "Veloro網絡影音是一款集線上點播、電視直播與應用中心於一體的桌面影音軟體。"
              "介面簡潔，播放流暢，讓您隨時隨地暢享海量高清影視內容。",
    "gyrjyy": "Veloro Video is a desktop player that brings on-demand films, live TV "
              "and an application centre together in one window. "
              "Its clean interface and smooth playback put a large library of HD "
              "content on your desktop.",
}


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "site", "ads")
    os.makedirs(folder, exist_ok=True)
    for name, text in PAGES.items():
        with open(os.path.join(folder, name + ".html"), "wb") as out:
            out.write(text.encode("gbk"))
    print("wrote %d pages to %s" % (len(PAGES), os.path.relpath(folder)))


if __name__ == "__main__":
    main()
