# The programs' layout: a build tree holds them as an installation does, bin/ beside
# share/vyr58641/, so that one lookup (<program folder>/../share/vyr58641) finds their data in both.
include(GNUInstallDirs)

# A package build has no way back to this source tree: its programs find their data only where
# they are installed, and the source path is mapped out of what the compiler records.
option(VYR_PACKAGE_BUILD "Build programs for a package: data only from the installed folder" OFF)
if(VYR_PACKAGE_BUILD)
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
  # The package script builds what is installed; benchmarks of the same tree are not waited for.
  set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
endif()

set(VYR_DATA_NAME vyr58641)
set(VYR_STAGED_DATA ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_DATADIR}/${VYR_DATA_NAME})
set(VYR_PANEL_DATA_FILE ${PROJECT_SOURCE_DIR}/vyr_controller/panels/data/VYR58641_controller_GUI_cfg.yaml)
file(GLOB VYR_IMAGE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/images/*.png ${PROJECT_SOURCE_DIR}/images/*.ico)
file(GLOB VYR_EXAMPLE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*)

add_custom_target(vyr_data
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VYR_STAGED_DATA}/images ${VYR_STAGED_DATA}/examples
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VYR_PANEL_DATA_FILE} ${VYR_STAGED_DATA}/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VYR_IMAGE_FILES} ${VYR_STAGED_DATA}/images/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VYR_EXAMPLE_FILES} ${VYR_STAGED_DATA}/examples/
  COMMENT "Staging the programs' data in ${VYR_STAGED_DATA}")

install(FILES ${VYR_PANEL_DATA_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/${VYR_DATA_NAME})
install(FILES ${VYR_IMAGE_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/${VYR_DATA_NAME}/images)
install(FILES ${VYR_EXAMPLE_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/${VYR_DATA_NAME}/examples)

# A program that finds the data as the installed ones do: built into bin/ with the data staged
# beside it (a benchmark that starts the window, say).
function(vyr_beside_programs target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_BINDIR})
  add_dependencies(${target} vyr_data)
endfunction()

# One of the installed programs.
function(vyr_program target)
  vyr_beside_programs(${target})
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
