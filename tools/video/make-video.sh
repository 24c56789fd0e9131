#!/usr/bin/env bash
# Makes the examples section's video, DivoDidivoZadAR4.mp4: 20 s at 30 frames a second,
# 854 x 480, from ffmpeg's own generators (a slowly turning colour gradient with the
# title drawn over it) and a soft two-note tone. Nothing is downloaded.
#
#   tools/video/make-video.sh OUTPUT.mp4
set -euo pipefail

out="${1:?usage: make-video.sh OUTPUT.mp4}"
seconds=20

font_file() {
  local style="$1" f=""
  if command -v fc-match >/dev/null 2>&1; then
    f="$(fc-match -f '%{file}' "DejaVu Sans:style=${style}" 2>/dev/null || true)"
  fi
  if [ -z "$f" ] || [ ! -f "$f" ]; then
    f="/usr/share/fonts/truetype/dejavu/DejaVuSans${2}.ttf"
  fi
  printf '%s' "$f"
}
bold="$(font_file Bold -Bold)"
regular="$(font_file Book "")"

# Title and scene lines; the overlay's own subtitles are drawn by the app above the bar.
video_filter="[0:v]format=yuv420p,
drawbox=x=0:y=ih*0.30:w=iw:h=ih*0.34:color=black@0.28:t=fill,
drawtext=fontfile='${bold}':text='Contoh Teks Cerita':fontsize=64:fontcolor=white:
  x=(w-text_w)/2:y=h*0.33:shadowx=3:shadowy=3:shadowcolor=black@0.6,
drawtext=fontfile='${regular}':text='Sungai Cempaka Bersih Kembali':fontsize=34:
  fontcolor=0xFFF59D:x=(w-text_w)/2:y=h*0.50,
drawtext=fontfile='${regular}':text='%{eif\:t\:d} detik':fontsize=22:fontcolor=white@0.8:
  x=w-text_w-24:y=20[v]"

ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "gradients=s=854x480:r=30:d=${seconds}:c0=0x2E7D32:c1=0x0288D1:c2=0x81C784:c3=0x4FC3F7:nb_colors=4:speed=0.015" \
  -f lavfi -i "aevalsrc=0.12*sin(2*PI*392*t)*(0.6+0.4*sin(2*PI*0.25*t))+0.08*sin(2*PI*523.25*t):s=44100:d=${seconds}" \
  -filter_complex "${video_filter//$'\n'/};[1:a]afade=t=in:d=1,afade=t=out:st=$((seconds - 1)):d=1[a]" \
  -map "[v]" -map "[a]" \
  -c:v libx264 -preset veryfast -crf 30 -pix_fmt yuv420p -g 30 \
  -c:a aac -b:a 64k -ac 1 \
  -movflags +faststart -t "${seconds}" \
  "$out"
