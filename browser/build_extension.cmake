# Lays out the unpacked extensions, their packages and the host manifests:
#   OUT_DIR/chromium/, OUT_DIR/quorvel-chromium.zip, OUT_DIR/firefox/, OUT_DIR/quorvel-firefox.xpi,
#   OUT_DIR/hosts/{chromium,firefox}/org.example.quorvel.json naming HOST.
# Run with cmake -P and -DSOURCE_DIR= -DICON_DIR= -DOUT_DIR= -DVERSION= -DHOST=.
foreach(variable SOURCE_DIR ICON_DIR OUT_DIR VERSION HOST)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "build_extension.cmake needs -D${variable}=")
    endif()
endforeach()

set(QUORVEL_VERSION ${VERSION})
set(shared_files capture.js background.js)
foreach(browser chromium firefox)
    set(folder ${OUT_DIR}/${browser})
    file(REMOVE_RECURSE ${folder})
    file(MAKE_DIRECTORY ${folder}/icons ${folder}/_locales/ru)
    configure_file(${SOURCE_DIR}/manifest-${browser}.json ${folder}/manifest.json @ONLY)
    foreach(name ${shared_files})
        file(COPY_FILE ${SOURCE_DIR}/${name} ${folder}/${name})
    endforeach()
    file(COPY_FILE ${SOURCE_DIR}/_locales/ru/messages.json ${folder}/_locales/ru/messages.json)
    foreach(size 16 32 48)
        file(COPY_FILE ${ICON_DIR}/quorvel-${size}.png ${folder}/icons/quorvel-${size}.png)
    endforeach()
endforeach()
file(COPY_FILE ${SOURCE_DIR}/service_worker.js ${OUT_DIR}/chromium/service_worker.js)

# The packages hold the folders' contents at their top level, as both browsers expect.
foreach(browser chromium firefox)
    if(browser STREQUAL chromium)
        set(package ${OUT_DIR}/quorvel-chromium.zip)
    else()
        set(package ${OUT_DIR}/quorvel-firefox.xpi)
    endif()
    file(REMOVE ${package})
    file(GLOB_RECURSE entries RELATIVE ${OUT_DIR}/${browser} ${OUT_DIR}/${browser}/*)
    list(SORT entries)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E tar cf ${package} --format=zip --mtime=2000-01-01 -- ${entries}
        WORKING_DIRECTORY ${OUT_DIR}/${browser}
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cannot pack ${package}")
    endif()
endforeach()

foreach(browser chromium firefox)
    file(MAKE_DIRECTORY ${OUT_DIR}/hosts/${browser})
    execute_process(
        COMMAND ${HOST} --print-manifest ${browser} ${HOST}
        OUTPUT_FILE ${OUT_DIR}/hosts/${browser}/org.example.quorvel.json
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cannot write the ${browser} host manifest")
    endif()
endforeach()
