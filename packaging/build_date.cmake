# The date the build is made from, for the AppStream release, the man page and the package's
# changelog: SOURCE_DATE_EPOCH when the builder sets one (reproducible builds), else the time of
# the last commit, else now (a tarball without git). Sets QUORVEL_BUILD_DATE (YYYY-MM-DD) and
# QUORVEL_BUILD_DATE_RFC2822 (the changelog's form), both in UTC.
set(quorvel_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(quorvel_build_epoch "${quorvel_saved_epoch}")
if(NOT quorvel_build_epoch MATCHES "^[0-9]+$")
    set(quorvel_build_epoch "")
    find_package(Git QUIET)
    if(Git_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE quorvel_commit_epoch
            OUTPUT_STRIP_TRAILING_WHITESPACE
            ERROR_QUIET
            RESULT_VARIABLE quorvel_git_result)
        if(quorvel_git_result EQUAL 0 AND quorvel_commit_epoch MATCHES "^[0-9]+$")
            set(quorvel_build_epoch ${quorvel_commit_epoch})
            # A new commit configures again, so the dates follow it.
            execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute
                                    --git-path logs/HEAD
                WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                OUTPUT_VARIABLE quorvel_head_log
                OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET)
            if(quorvel_head_log AND EXISTS "${quorvel_head_log}")
                set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${quorvel_head_log})
            endif()
        endif()
    endif()
endif()

# string(TIMESTAMP) reads SOURCE_DATE_EPOCH; with none it takes the current time.
set(ENV{SOURCE_DATE_EPOCH} "${quorvel_build_epoch}")
string(TIMESTAMP QUORVEL_BUILD_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP QUORVEL_BUILD_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${quorvel_saved_epoch}")
