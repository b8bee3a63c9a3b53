# Run by ctest: installs the built library into a scratch prefix, compiles
# every installed public header on its own against that installation, builds
# the example program against it, runs it and compares its output with
# expected-output.txt.
#   cmake -DBUILD_DIR=... -DEXAMPLE_DIR=... -DWORK_DIR=... [-DCXX_COMPILER=...]
#         [-DSANITIZE=ON] -P check-installed.cmake
foreach(var BUILD_DIR EXAMPLE_DIR WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check-installed: ${var} is not set")
  endif()
endforeach()

set(prefix ${WORK_DIR}/prefix)
set(example_build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "check-installed: ${what} failed (${rc})\n${out}\n${err}")
  endif()
endfunction()

run_step("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

set(configure_args -S ${EXAMPLE_DIR} -B ${example_build} -DCMAKE_PREFIX_PATH=${prefix})
if(CXX_COMPILER)
  list(APPEND configure_args -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
endif()
if(SANITIZE)
  list(APPEND configure_args "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-omit-frame-pointer")
endif()
# Each installed header, included first and alone in a translation unit.
set(headers_project ${WORK_DIR}/headers)
file(GLOB installed_headers RELATIVE ${prefix}/include ${prefix}/include/tarnwick/*.h)
if(NOT installed_headers)
  message(FATAL_ERROR "check-installed: no headers installed in ${prefix}/include/tarnwick")
endif()
set(units "")
foreach(h ${installed_headers})
  string(MAKE_C_IDENTIFIER ${h} unit)
  file(WRITE ${headers_project}/${unit}.cpp "#include <${h}>\n")
  list(APPEND units ${unit}.cpp)
endforeach()
file(WRITE ${headers_project}/CMakeLists.txt
  "cmake_minimum_required(VERSION 3.16)\n"
  "project(tarnwick_headers LANGUAGES CXX)\n"
  "find_package(tarnwick REQUIRED)\n"
  "add_library(tarnwick_headers OBJECT ${units})\n"
  "target_link_libraries(tarnwick_headers PRIVATE tarnwick::tarnwick)\n")
set(headers_args ${configure_args})
list(TRANSFORM headers_args REPLACE "^${EXAMPLE_DIR}$" ${headers_project})
list(TRANSFORM headers_args REPLACE "^${example_build}$" ${headers_project}/build)
run_step("configuring the header check" ${CMAKE_COMMAND} ${headers_args})
run_step("compiling the installed headers" ${CMAKE_COMMAND} --build ${headers_project}/build)

run_step("configuring the example" ${CMAKE_COMMAND} ${configure_args})
run_step("building the example" ${CMAKE_COMMAND} --build ${example_build})

execute_process(COMMAND ${example_build}/tarnwick_example
  RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "check-installed: the example exited with ${rc}\n${output}\n${err}")
endif()
file(READ ${EXAMPLE_DIR}/expected-output.txt expected)
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "check-installed: unexpected output\n--- got\n${output}--- expected\n${expected}")
endif()
message(STATUS "check-installed: the installed library built and ran the example")
