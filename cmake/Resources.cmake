# Links data files into the program with the assembler's .incbin: no generated C++ arrays,
# so even a large payload costs almost nothing to compile, and nothing is copied at run time.
# sorna_embed(<list> NAME FILE [DEPENDS ...]) makes FILE the symbols sorna_res_NAME_data /
# sorna_res_NAME_end (resources/BinaryResources.h) and appends the assembler source to the list
# variable <list>, for the library that carries it.
set(sorna_resource_sources)
set(sorna_payload_sources)

function(sorna_embed list name file)
    cmake_parse_arguments(arg "" "" "DEPENDS" ${ARGN})
    set(asm ${CMAKE_BINARY_DIR}/embedded/${name}.S)
    set(SORNA_RES_NAME ${name})
    set(SORNA_RES_FILE ${file})
    configure_file(${CMAKE_SOURCE_DIR}/cmake/Embed.S.in ${asm} @ONLY)
    set_source_files_properties(${asm} PROPERTIES OBJECT_DEPENDS "${file};${arg_DEPENDS}")
    set(${list} ${${list}} ${asm} PARENT_SCOPE)
endfunction()

sorna_embed(sorna_resource_sources productLogo ${CMAKE_SOURCE_DIR}/resources/ProductLogo.png)
sorna_embed(sorna_resource_sources makerLogo ${CMAKE_SOURCE_DIR}/resources/MakerLogo.png)
sorna_embed(sorna_resource_sources backgroundTile ${CMAKE_SOURCE_DIR}/resources/BackgroundTile.png)
sorna_embed(sorna_resource_sources folderIcon ${CMAKE_SOURCE_DIR}/resources/FolderIcon.png)
sorna_embed(sorna_resource_sources licence ${CMAKE_SOURCE_DIR}/resources/Licence.txt)

# The product's icon for the installer's title bar (and the window's icon on Linux), drawn at
# build time from the same artwork as the Windows programs' icons (cmake/JuceWindows.cmake), by
# make_images built for the build machine, with the fonts pinned: the same bytes on every build.
# A sanitizer build runs its instrumented make_images here; what the tool leaves allocated when it
# ends is no concern of the build.
if(CMAKE_CROSSCOMPILING)
    set(make_images ${SORNA_HOST_MAKE_IMAGES})
    set(make_images_target ${SORNA_HOST_MAKE_IMAGES})
else()
    set(make_images $<TARGET_FILE:make_images>)
    set(make_images_target make_images)
endif()
set(SORNA_WINDOW_ICON ${CMAKE_BINARY_DIR}/resources/WindowIcon.png)
add_custom_command(OUTPUT ${SORNA_WINDOW_ICON}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
    COMMAND ${CMAKE_COMMAND} -E env JUCE_FONT_PATH=/usr/share/fonts/truetype/dejavu ASAN_OPTIONS=detect_leaks=0
            ${make_images} --window-icon ${SORNA_WINDOW_ICON}
    DEPENDS ${make_images_target}
    COMMENT "Drawing the product's icon for the title bar"
    VERBATIM)
sorna_embed(sorna_resource_sources windowIcon ${SORNA_WINDOW_ICON} DEPENDS ${SORNA_WINDOW_ICON})
