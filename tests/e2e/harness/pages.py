"""What the scenario server answers in many tests: the switch words, the start page and the usual switch tables."""

# A switch page's two answers; the server sends a str as GBK, these bytes.
ON, OFF = "开", "关"
ON_GBK, OFF_GBK = b"\xbf\xaa", b"\xb9\xd8"

START_SWITCH_PAGE = "/ads/ksqd.html"  # the first page start-up asks for; unanswered, the design look stays
START_PAGE_COLOUR = (30, 144, 255)
START_PAGE = f"<html><body style='margin:0;background:rgb{START_PAGE_COLOUR}'></body></html>"
POPUP_COLOUR = (20, 170, 90)
POPUP_PAGE = f"<html><body style='margin:0;background:rgb{POPUP_COLOUR}'></body></html>"

LOCAL = {"/ads/ksqd.html": ON, "/ads/zdylm1.html": ON, "/ads/zdylm2.html": ON,
         "/ads/wz1kg.html": OFF, "/ads/qzsj.html": OFF}
SERVER = dict(LOCAL, **{"/ads/ksqd.html": OFF, "/ads/btkg.html": OFF, "/ads/ytkg.html": OFF})
