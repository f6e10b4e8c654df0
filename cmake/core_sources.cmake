# The sources of the core library, shared by the normal build and the
# instrumented copy of the fuzz build.
function(brisalon_core_sources out_var)
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/app/*.cpp
        ${CMAKE_SOURCE_DIR}/app/*.h
        ${CMAKE_SOURCE_DIR}/switch/*.cpp
        ${CMAKE_SOURCE_DIR}/switch/*.h
        ${CMAKE_SOURCE_DIR}/layout/*.cpp
        ${CMAKE_SOURCE_DIR}/layout/*.h
        ${CMAKE_SOURCE_DIR}/network/*.cpp
        ${CMAKE_SOURCE_DIR}/network/*.h
        ${CMAKE_SOURCE_DIR}/settings_file/*.cpp
        ${CMAKE_SOURCE_DIR}/settings_file/*.h)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/app/main.cpp)
    set(${out_var} ${sources} PARENT_SCOPE)
endfunction()
