# package-zip: w418-windows.zip with what a user unpacks beside the host: the programs, the
# batch files that register them with the host, and the user guide.
set(W418_ZIP ${CMAKE_BINARY_DIR}/w418-windows.zip)
set(w418_zip_programs $<TARGET_FILE:w418-apply>)
set(w418_zip_depends w418-apply)
if(TARGET w418)
  list(APPEND w418_zip_programs $<TARGET_FILE:w418>)
  list(APPEND w418_zip_depends w418)
endif()
# The batch files and the guide are looked up when the zip is made, so that files added later
# need no new configure run.
set(w418_zip_documents
  ${PROJECT_SOURCE_DIR}/dist/w418.bat
  ${PROJECT_SOURCE_DIR}/dist/w418-apply.bat
  ${PROJECT_SOURCE_DIR}/README.md)

add_custom_target(package-zip
  COMMAND ${CMAKE_COMMAND} "-DZIP=${W418_ZIP}" "-DSTAGE=${CMAKE_BINARY_DIR}/package-zip"
          "-DPROGRAMS=${w418_zip_programs}" "-DDOCUMENTS=${w418_zip_documents}"
          -P ${CMAKE_CURRENT_LIST_DIR}/MakeZip.cmake
  DEPENDS ${w418_zip_depends}
  COMMENT "Packing ${W418_ZIP}"
  VERBATIM)
