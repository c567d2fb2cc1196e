# Run once when the engine opens, before OnStartup.
#
# The framework reads its tables at "data:tables/" while the application
# looks for them at "proj:data/tables/": both name the project's data folder.
/sys/servers/file2.setassign data proj:data/
