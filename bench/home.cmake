wexo_add_bench(bench_board_tiles SOURCES bench_board_tiles.cpp DEPS wexo_ui)
wexo_add_bench(bench_home_start SOURCES bench_home_start.cpp home_profile.h DEPS wexo_app Qt6::Test)
wexo_add_bench(bench_program_start SOURCES bench_program_start.cpp home_profile.h DEPS wexo_app)
wexo_add_bench(bench_classic_list SOURCES bench_classic_list.cpp DEPS wexo_ui)
wexo_add_bench(bench_open_long_description SOURCES bench_open_long_description.cpp hostile_bodies.h
               DEPS wexo_ui Qt6::Test)
