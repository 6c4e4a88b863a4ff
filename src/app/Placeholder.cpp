// placeholder while the services land
