# package-zip: w418-<version>-win64.zip (or -win32.zip) with what a user unpacks beside the host:
# the programs (stripped), the batch files that register them with the host, and the Japanese
# user guide as an HTML page with the screenshot beside it.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(w418_width win64)
else()
  set(w418_width win32)
endif()
set(W418_ZIP ${CMAKE_BINARY_DIR}/w418-${PROJECT_VERSION}-${w418_width}.zip)

set(w418_zip_programs $<TARGET_FILE:w418-apply>)
set(w418_zip_depends w418-apply)
if(TARGET w418)
  list(APPEND w418_zip_programs $<TARGET_FILE:w418>)
  list(APPEND w418_zip_depends w418)
endif()

# The guide is the README's Japanese user guide, so that both say the same; the version under its
# title is the project's, and a new one changes this command, which writes the guide again.
set(w418_guide ${CMAKE_BINARY_DIR}/w418-guide-ja.html)
find_program(W418_CMARK_GFM cmark-gfm)
if(W418_CMARK_GFM)
  add_custom_command(
    OUTPUT ${w418_guide}
    COMMAND ${CMAKE_COMMAND} "-DREADME=${PROJECT_SOURCE_DIR}/README.md" "-DGUIDE=${w418_guide}"
            "-DCMARK_GFM=${W418_CMARK_GFM}" "-DVERSION=${PROJECT_VERSION}"
            -P ${CMAKE_CURRENT_LIST_DIR}/MakeGuide.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_LIST_DIR}/MakeGuide.cmake
    COMMENT "Writing the user guide ${w418_guide}"
    VERBATIM)
  add_custom_target(user-guide DEPENDS ${w418_guide})
  list(APPEND w418_zip_depends user-guide)
else()
  message(STATUS "cmark-gfm not found: the zip goes without the user guide")
endif()

# The batch files and the screenshot are looked up when the zip is made, so that files added
# later need no new configure run.
set(w418_zip_documents
  ${PROJECT_SOURCE_DIR}/dist/w418.bat
  ${PROJECT_SOURCE_DIR}/dist/w418-apply.bat
  ${w418_guide}
  ${PROJECT_SOURCE_DIR}/docs/screenshot.png)

add_custom_target(package-zip
  COMMAND ${CMAKE_COMMAND} "-DZIP=${W418_ZIP}" "-DSTAGE=${CMAKE_BINARY_DIR}/package-zip"
          "-DPROGRAMS=${w418_zip_programs}" "-DDOCUMENTS=${w418_zip_documents}"
          "-DSTRIP=${CMAKE_STRIP}" -P ${CMAKE_CURRENT_LIST_DIR}/MakeZip.cmake
  DEPENDS ${w418_zip_depends}
  COMMENT "Packing ${W418_ZIP}"
  VERBATIM)
