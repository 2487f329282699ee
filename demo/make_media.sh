#!/bin/sh
# Renders the demo clips under demo/site/media/ (small VP9 WebM files without
# sound). The clips are kept in the repository; this is only needed to make
# them anew. Needs ffmpeg with libvpx and drawtext, and a CJK font.
set -eu
cd "$(dirname "$0")/site/media"

font=$(fc-match -f '%{file}' 'WenQuanYi Micro Hei')
size=480x270
rate=24
vp9="-c:v libvpx-vp9 -b:v 200k -crf 40 -deadline good -cpu-used 2 -row-mt 1 -pix_fmt yuv420p -an"

# caption TEXT SUBTITLE: two centred lines over a dark band.
caption() {
  printf "%s" "drawbox=x=0:y=ih*0.62:w=iw:h=ih*0.26:color=black@0.45:t=fill,\
drawtext=fontfile=$font:text='$1':fontsize=30:fontcolor=white:x=(w-tw)/2:y=h*0.64:shadowcolor=black@0.6:shadowx=2:shadowy=2,\
drawtext=fontfile=$font:text='$2':fontsize=16:fontcolor=white@0.85:x=(w-tw)/2:y=h*0.78"
}

# clock: the running time in the top right corner.
clock="drawtext=fontfile=$font:text='%{pts\\:hms}':fontsize=13:fontcolor=white@0.7:x=w-tw-10:y=10"

ffmpeg -y -hide_banner -loglevel error \
  -f lavfi -i "gradients=s=$size:r=$rate:d=6:speed=0.02:c0=0x3a1c71:c1=0xd76d77:c2=0xffaf7b:c3=0x1e3c72:n=4:type=radial" \
  -vf "$(caption 'Veloro 演示影片' 'Veloro Demo Feature'),$clock" $vp9 clip1.webm

ffmpeg -y -hide_banner -loglevel error \
  -f lavfi -i "mandelbrot=s=$size:r=$rate:maxiter=400:inner=black:start_scale=3:end_scale=0.1:end_pts=6*$rate" -t 6 \
  -vf "gblur=sigma=0.6,hue=h=t*20,$(caption '星际漫游' 'Star Voyage'),$clock" $vp9 clip2.webm

ffmpeg -y -hide_banner -loglevel error \
  -f lavfi -i "testsrc2=s=$size:r=$rate:d=6" \
  -vf "eq=saturation=0.8:brightness=-0.05,$(caption '直播演示频道' 'Live Demo Channel'),\
drawbox=x=iw-78:y=12:w=64:h=24:color=0xe53935@0.95:t=fill,\
drawtext=fontfile=$font:text='LIVE':fontsize=15:fontcolor=white:x=w-64:y=16" $vp9 clip3.webm

ls -l clip1.webm clip2.webm clip3.webm
