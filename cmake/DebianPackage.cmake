# Builds the Debian package of the application from the assembled bundle:
#   cmake -DBUNDLE=<Skelby.app> -DSOURCE=<source dir> -DSTAGE=<scratch dir> -DOUTPUT=<file.deb>
#         -DVERSION=<version> -DIDENTIFIER=<bundle identifier> -DARCHITECTURE=<dpkg architecture>
#         -P DebianPackage.cmake
# The bundle goes to /usr/lib/skelby (its executable without debug information),
# with a launcher in /usr/bin, a desktop entry and the icon.

# What the program needs at run time; libcurl and libcrypto are loaded on first use,
# WebKitGTK runs in the sign-up window's helper.
set(depends
  "libgnustep-gui0.29, gnustep-back0.29-cairo, libgnustep-base1.28, libobjc4, libdconf1, libdw1, libcairo2,"
  " libx11-6, libxext6, libxrandr2, libglib2.0-0, libglib2.0-bin, shared-mime-info, libcurl4, libssl3, xdg-utils,"
  " libwebkit2gtk-4.1-0, libgtk-3-0")
string(CONCAT depends ${depends})

file(REMOVE_RECURSE ${STAGE})
set(lib ${STAGE}/usr/lib/skelby)
set(share ${STAGE}/usr/share)
file(MAKE_DIRECTORY ${STAGE}/DEBIAN ${lib} ${STAGE}/usr/bin ${share}/applications ${share}/icons/hicolor/256x256/apps)
# The executable is written stripped straight from the bundle: a whole copy of
# it first would take its size again in debug information.
file(COPY ${BUNDLE} DESTINATION ${lib} REGEX "/Skelby\\.app/Skelby$" EXCLUDE)
execute_process(COMMAND objcopy --strip-debug ${BUNDLE}/Skelby ${lib}/Skelby.app/Skelby RESULT_VARIABLE stripped)
if(NOT stripped EQUAL 0)
  message(FATAL_ERROR "objcopy could not strip ${lib}/Skelby.app/Skelby")
endif()
file(CREATE_LINK ../lib/skelby/Skelby.app/Skelby ${STAGE}/usr/bin/skelby SYMBOLIC)
set(SKELBY_BUNDLE_IDENTIFIER ${IDENTIFIER})
configure_file(${SOURCE}/bundle/Packaging/skelby.desktop.in ${share}/applications/${IDENTIFIER}.desktop @ONLY)
file(COPY_FILE ${SOURCE}/bundle/Packaging/skelby.png ${share}/icons/hicolor/256x256/apps/${IDENTIFIER}.png)

file(GLOB_RECURSE staged LIST_DIRECTORIES false ${STAGE}/usr/*)
set(size 0)
foreach(item ${staged})
  file(SIZE ${item} bytes)
  math(EXPR size "${size} + ${bytes}")
endforeach()
math(EXPR kilobytes "(${size} + 1023) / 1024")
file(WRITE ${STAGE}/DEBIAN/control
  "Package: skelby\n"
  "Version: ${VERSION}\n"
  "Architecture: ${ARCHITECTURE}\n"
  "Maintainer: Tarnwick <support@tarnwick.com>\n"
  "Installed-Size: ${kilobytes}\n"
  "Depends: ${depends}\n"
  "Section: utils\n"
  "Priority: optional\n"
  "Description: Notch for displays that have none\n"
  " Skelby draws a camera housing at the top of a display, as a notched laptop\n"
  " display shows it.\n")

get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -z1 --build ${STAGE} ${OUTPUT}
                RESULT_VARIABLE built OUTPUT_QUIET)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "dpkg-deb could not build ${OUTPUT}")
endif()
# The package holds it all; the stage would only take the room twice.
file(REMOVE_RECURSE ${STAGE})
