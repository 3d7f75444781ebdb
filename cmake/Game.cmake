# The game: one folder per subsystem, built into one library `game`.
set(GAME_FOLDERS core rope runners prefs finishes ui economy customization services editor)
set(GAME_SOURCES "")
foreach(folder IN LISTS GAME_FOLDERS)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
  list(APPEND GAME_SOURCES ${found})
endforeach()

add_library(game STATIC ${GAME_SOURCES})
target_include_directories(game PUBLIC "${CMAKE_SOURCE_DIR}")
rope_warnings(game)
# A developer build: the developer tools are on without --dev. Off in a player's build.
option(ROPE_DEV_TOOLS "Developer tools on in every run (the cheat field, the quality panel)" OFF)
if(ROPE_DEV_TOOLS)
  target_compile_definitions(game PRIVATE ROPE_DEV_TOOLS)
endif()
target_link_libraries(game PUBLIC engine_core OpenSSL::Crypto engine_tween engine_spline engine_physics
                                  engine_render engine_ui engine_anim engine_audio engine_input
                                  engine_jobs engine_services)
