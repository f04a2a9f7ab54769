# SPDX-License-Identifier: MIT
# digitstrip_add_font(TARGET name
#                     {FONT_FILE file [FACE family] | FACE family}
#                     [SIZE points | FIT] [CENTER] [CELL WxH] [CHARS text] [RANGE list]
#                     [LAYOUT page-lsb|page-msb|row-msb|row-lsb] [ADVANCE cell|glyph]
#                     [ROTATE 90|180|270] [PROGMEM] [STRICT] [FORMATS c gfx u8g2 lvgl bin])
#
# Draws the characters with digitstrip-cli when the project builds, and again only when the font file,
# the options or digitstrip-cli change, into ${CMAKE_CURRENT_BINARY_DIR}/digitstrip/<name>/. <name>
# becomes a static library of the generated C sources whose include directory is that folder (an
# interface library when the formats asked for make no C source), and <name>_FILES holds the paths of
# every file made. The C names start with <name>, its characters other than letters, digits and "_"
# made "_". The formats (their table: digitstrip_formats.cmake), by default c:
#   c     <name>.c and <name>.h          (--c-source, --c-header; with PROGMEM, --progmem)
#   gfx   <name>_gfx.h                    (--gfx-font: an Adafruit GFX font, <name>_gfx_font)
#   u8g2  <name>_u8g2.c and <name>_u8g2.h (--u8g2-font, --u8g2-header: <name>_u8g2_font, declared with
#                                          <NAME>_BASELINE_ROW in the header)
#   lvgl  <name>_lvgl.c                   (--lvgl-font: <name>_lvgl_font; link the library with LVGL)
#   bin   <name>.bin                      (--bin: the raw bytes, not compiled)
# The other options are digitstrip-cli export's own (SIZE is --size, CHARS --chars and so on); STRICT
# fails the build when a character loses ink. A relative FONT_FILE is taken from the current source
# folder.
include("${CMAKE_CURRENT_LIST_DIR}/digitstrip_formats.cmake")

function(digitstrip_add_font)
    cmake_parse_arguments(PARSE_ARGV 0 arg "FIT;CENTER;PROGMEM;STRICT"
                          "TARGET;FONT_FILE;FACE;SIZE;CELL;CHARS;RANGE;LAYOUT;ADVANCE;ROTATE" "FORMATS")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "digitstrip_add_font: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT arg_TARGET)
        message(FATAL_ERROR "digitstrip_add_font: TARGET is required")
    endif()
    if(NOT arg_FONT_FILE AND NOT arg_FACE)
        message(FATAL_ERROR "digitstrip_add_font(${arg_TARGET}): FONT_FILE or FACE is required")
    endif()
    if(arg_FIT AND DEFINED arg_SIZE)
        message(FATAL_ERROR "digitstrip_add_font(${arg_TARGET}): FIT chooses the size; SIZE cannot go with it")
    endif()
    if(NOT arg_FORMATS)
        set(arg_FORMATS c)
    endif()
    # A CMake list cannot carry ";" through to the command: RANGE 0x3B names it.
    string(FIND "${arg_CHARS}" ";" semicolon)
    if(NOT semicolon EQUAL -1)
        message(FATAL_ERROR "digitstrip_add_font(${arg_TARGET}): CHARS cannot hold \";\"; give it as RANGE 0x3B")
    endif()

    string(MAKE_C_IDENTIFIER "${arg_TARGET}" name)
    set(dir "${CMAKE_CURRENT_BINARY_DIR}/digitstrip/${arg_TARGET}")
    set(args export --form none --name "${name}")
    set(inputs)
    if(arg_FONT_FILE)
        get_filename_component(font "${arg_FONT_FILE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        list(APPEND args --font-file "${font}")
        list(APPEND inputs "${font}")
    endif()
    foreach(option FACE SIZE CELL CHARS RANGE LAYOUT ADVANCE ROTATE)
        if(DEFINED arg_${option})
            string(TOLOWER "${option}" spelling)
            list(APPEND args "--${spelling}" "${arg_${option}}")
        endif()
    endforeach()
    foreach(flag FIT CENTER STRICT)
        if(arg_${flag})
            string(TOLOWER "${flag}" spelling)
            list(APPEND args "--${spelling}")
        endif()
    endforeach()

    set(sources)
    set(outputs)
    foreach(format IN LISTS arg_FORMATS)
        if(NOT format IN_LIST DIGITSTRIP_FORMATS)
            list(JOIN DIGITSTRIP_FORMATS ", " known)
            message(FATAL_ERROR "digitstrip_add_font(${arg_TARGET}): unknown format '${format}' (${known})")
        endif()
        # Each file of the format: its option, its name, and whether it is a source to compile.
        set(row ${DIGITSTRIP_FORMAT_${format}})
        list(LENGTH row length)
        math(EXPR last "${length} - 1")
        foreach(n RANGE 0 ${last} 3)
            math(EXPR file_at "${n} + 1")
            math(EXPR kind_at "${n} + 2")
            list(GET row ${n} option)
            list(GET row ${file_at} file)
            list(GET row ${kind_at} kind)
            string(REPLACE "<name>" "${name}" file "${dir}/${file}")
            list(APPEND args ${option} "${file}")
            list(APPEND outputs "${file}")
            if(kind STREQUAL "SOURCE")
                list(APPEND sources "${file}")
            endif()
        endforeach()
        if(format STREQUAL "c" AND arg_PROGMEM)
            list(APPEND args --progmem)
        endif()
    endforeach()
    if(arg_PROGMEM AND NOT "c" IN_LIST arg_FORMATS)
        message(FATAL_ERROR "digitstrip_add_font(${arg_TARGET}): PROGMEM goes with the c format")
    endif()

    # The options as a file that changes only when they do: the command reruns when it changes.
    file(MAKE_DIRECTORY "${dir}")
    string(JOIN "\n" options ${args})
    file(WRITE "${dir}/options.new" "${options}\n")
    configure_file("${dir}/options.new" "${dir}/options" COPYONLY)

    # A file whose bytes stay the same keeps its time (so nothing compiled from it is built again), and
    # stays older than the font file: the stamp tells the build that the step ran, or Make would run it
    # on every build, once for each target that sees the files.
    add_custom_command(OUTPUT "${dir}/stamp" BYPRODUCTS ${outputs}
        COMMAND digitstrip::cli ${args}
        COMMAND "${CMAKE_COMMAND}" -E touch "${dir}/stamp"
        DEPENDS "${dir}/options" ${inputs} "$<TARGET_FILE:digitstrip::cli>"
        COMMENT "digitstrip: making the font files of ${arg_TARGET}"
        VERBATIM)
    add_custom_target(${arg_TARGET}_files DEPENDS "${dir}/stamp")
    if(sources)
        add_library(${arg_TARGET} STATIC ${sources})
        target_include_directories(${arg_TARGET} PUBLIC "${dir}")
    else()
        add_library(${arg_TARGET} INTERFACE)
        target_include_directories(${arg_TARGET} INTERFACE "${dir}")
    endif()
    add_dependencies(${arg_TARGET} ${arg_TARGET}_files)
    set(${arg_TARGET}_FILES ${outputs} PARENT_SCOPE)
endfunction()
