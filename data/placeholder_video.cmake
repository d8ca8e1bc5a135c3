# Makes a placeholder video with the ffmpeg command: six seconds of 640 x 480
# VP8 WebM, a moving test picture with the video's file name at the top and
# a running frame counter at the bottom (the picture's own counter in its top
# left corner too), so that playing, pausing, resuming and the end show.
#   cmake -DFFMPEG=COMMAND -DNAME=FILE_NAME -DOUT=FILE [-DDRAWTEXT=1] [-DFONT=TTF]
#         -P placeholder_video.cmake
# Without DRAWTEXT (an ffmpeg without its text filter) the picture and its own
# counter show, but not the name.
set(seconds 6)
set(rate 25)
math(EXPR last "${seconds} * ${rate} - 1")
set(filter "")
if(DRAWTEXT)
  set(font "")
  if(FONT)
    set(font "fontfile=${FONT}:")
  endif()
  set(style "fontcolor=white:box=1:boxcolor=black@0.7:boxborderw=10:x=(w-tw)/2")
  set(filter -vf
    "drawtext=${font}text='${NAME}':fontsize=28:${style}:y=60,drawtext=${font}text='frame %{frame_num} of ${last}':fontsize=32:${style}:y=h-80")
endif()
execute_process(
  COMMAND ${FFMPEG} -nostdin -loglevel error -y
          -f lavfi -i testsrc2=size=640x480:rate=${rate}:duration=${seconds} ${filter}
          -c:v libvpx -threads 1 -deadline realtime -cpu-used 16 -b:v 800k -an -f webm ${OUT}.part
  RESULT_VARIABLE result
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  file(REMOVE ${OUT}.part)
  message(FATAL_ERROR "${FFMPEG} could not make the placeholder video ${NAME}: ${errors}")
endif()
file(RENAME ${OUT}.part ${OUT})
